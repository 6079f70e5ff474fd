// A renderer without pixels: it knows image sizes (read from the PNG or JPEG header), so
// layout works exactly as with real drawing, and it counts what it was asked to draw.
// Tests can have it record every draw call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// The renderer of tests and of headless runs without screenshots.
class NullRenderer : public Renderer {
public:
    struct DrawCall {
        const Texture* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
    };

    explicit NullRenderer(const Size& frameSize = {640.f, 960.f});

    std::unique_ptr<Texture> loadTexture(const std::string& fullPath) override;
    void setDesignSize(const Size& design) override { design_ = design; }
    Size frameSize() const override { return frame_; }
    void setFrameSize(const Size& frame) { frame_ = frame; }
    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    bool saveScreenshot(const std::string& path) override;

    // Counts of the current (or last finished) frame.
    int getDrawCallCount() const { return drawCalls_; }
    int getVertexCount() const { return vertexCount_; }
    int getFrameCount() const { return frames_; }
    int getClipDepth() const { return int(clips_.size()); }
    // When on, every draw call of the current frame is kept (cleared at beginFrame).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<DrawCall>& getRecordedDraws() const { return recorded_; }

    // Reads the pixel size from a PNG or JPEG header; false when the file is neither.
    static bool readImageSize(const std::string& fullPath, int& width, int& height);

private:
    Size design_{640.f, 960.f};
    Size frame_;
    int drawCalls_ = 0;
    int vertexCount_ = 0;
    int frames_ = 0;
    bool recording_ = false;
    std::vector<DrawCall> recorded_;
    std::vector<Rect> clips_;
};

}  // namespace engine
