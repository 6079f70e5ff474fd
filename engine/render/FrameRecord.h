// One frame's draws as the scene graph issued them, kept so that the next frame can be
// compared with it. The Director visits the scene into a record instead of the backend,
// finds the areas where the two records differ, and replays only the draws that touch
// those areas onto a backend that kept the last frame's pixels; a frame that differs
// nowhere is neither drawn nor presented. Comparing what is drawn (textures, vertices,
// colours, blending, clips) rather than which node setter ran catches every change, from
// any node class or action, and is exact by construction: a pixel outside the changed
// areas is covered by the same draws, in the same order, as in the kept frame. A draw of
// many unrotated quads (a sprite batch, a label) is compared quad by quad, since the
// backend draws each of them on its own; anything else is compared whole. A quad whose
// pixels the backend says follow from less than its vertices (Renderer::pixelKey) is
// compared by that: what is drawn, to the pixel.
// Depends on: the renderer interface only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// The changed areas of a frame in design units: a few rectangles, merged when they overlap
// or when there would be too many.
class ChangedAreas {
public:
    static constexpr int kMaxAreas = 32;

    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    const Rect& operator[](int i) const { return areas_[i]; }
    void add(const Rect& area);
    // Grows the area that `bounds` overlaps so that it holds `bounds` whole; true when one grew.
    bool growToHold(const Rect& bounds);
    float totalArea() const;

private:
    void mergeOverlapping();
    void mergeCheapestPair();

    Rect areas_[kMaxAreas + 1];
    int count_ = 0;
};

// Records draws (the scene visits it like any backend) and replays them onto a backend.
class FrameRecord : public Renderer {
public:
    // Starts an empty record for frames of `target`, whose design area is `design`.
    void start(Renderer& target, const Size& design);
    bool isEmpty() const { return commands_.empty(); }
    size_t drawCount() const { return draws_.size(); }
    // The parts draws are compared by: single quads of quad batches, other draws whole.
    size_t pieceCount() const { return pieces_.size(); }

    // Replays every draw; the caller has begun the target's frame.
    void replay(Renderer& target) const;
    // Replays the clips and those draws whose bounds meet `area`; of a batch of plain quads
    // only the quads that meet it, since each is drawn on its own.
    void replay(Renderer& target, const Rect& area) const;

    // The areas where `now` draws differently from `before`, grown so that no draw of
    // `now` that a clip would not cut exactly is cut by an area's edge.
    static void findChangedAreas(const FrameRecord& before, const FrameRecord& now, ChangedAreas& out);

    // --- Renderer: what the scene graph calls while it is recorded ---
    std::unique_ptr<Texture> loadTexture(const std::string& fullPath) override;
    void setDesignSize(const Size& design) override { design_ = design; }
    Size frameSize() const override;
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    bool saveScreenshot(const std::string&) override { return false; }

private:
    enum class Kind : uint8_t { Draw, PushClip, PopClip };
    struct Command {
        Kind kind = Kind::Draw;
        BlendMode blend = BlendMode::Normal;
        const Texture* texture = nullptr;
        uint64_t textureSerial = 0;
        uint32_t first = 0;         // into vertices_
        uint32_t count = 0;
        Rect clip;                  // PushClip: as asked; Draw: the clip in force, design units
        bool clipped = false;       // Draw: a clip was in force
        Rect bounds;                // Draw: what its pixels can touch, clipped to the frame
        bool quads = false;         // Draw: made of plain quads, one piece each
        uint32_t firstPiece = 0;    // into pieces_
    };
    // What two frames are compared by: a whole draw, or one quad of a quad batch.
    struct Piece {
        uint32_t command = 0;       // into commands_
        uint32_t first = 0;         // into vertices_
        uint32_t count = 0;
        bool exact = true;          // a clip cuts it exactly (see Renderer::clipsExactly)
        Rect bounds;
        uint64_t hash = 0;
        int32_t key = -1;           // into keys_ when the target keyed this quad's pixels
    };

    Rect pieceBounds(const Vertex* vertices, int count, const Command& c) const;
    void addPiece(const Command& c, uint32_t command, uint32_t first, uint32_t count, bool exact);
    bool samePiece(const Piece& a, const FrameRecord& other, const Piece& b) const;

    Renderer* target_ = nullptr;
    Size design_{640.f, 960.f};
    float margin_ = 2.f;  // design units that cover two frame pixels
    std::vector<Command> commands_;
    std::vector<uint32_t> draws_;  // indices of the Draw commands
    std::vector<Piece> pieces_;
    std::vector<Vertex> vertices_;
    std::vector<Renderer::PixelKey> keys_;  // see Renderer::pixelKey
    std::vector<Rect> clipStack_;  // effective clips while recording
};

}  // namespace engine
