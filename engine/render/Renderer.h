// The drawing interface between the scene graph and a backend. The scene graph turns
// every node into coloured, optionally textured triangles in design units (640 x 960,
// origin bottom left); a backend maps design units onto its pixels (stretched over the
// whole frame in both directions) and draws them. A backend that keeps its frame's pixels
// lets the Director redraw only the areas that changed (see FrameRecord.h). Backends: the
// SDL renderer (window or off-screen software surface) and the null renderer (no pixels).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace engine {

struct DecodedPicture;

// A texture owned by a backend. Width and height are in pixels of the image.
class Texture {
public:
    virtual ~Texture() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& path() const { return path_; }
    // Never the same for two textures of one process, even when one is freed and the
    // next gets its address: a kept frame is compared by what it was drawn from.
    uint64_t serial() const { return serial_; }
    // The memory its pixels take in the backend; none for a backend without pixels.
    virtual size_t memoryBytes() const { return 0; }

protected:
    Texture(int w, int h, std::string path) : width_(w), height_(h), path_(std::move(path)) {}

private:
    // Only ever counts up; nothing depends on its value, so no test needs it reset.
    static inline std::atomic<uint64_t> s_serials{0};
    int width_;
    int height_;
    std::string path_;
    uint64_t serial_ = ++s_serials;
};

// One vertex of a triangle: position in design units, colour (tint and opacity already
// multiplied in), texture coordinate in 0..1 (ignored for untextured triangles).
struct Vertex {
    Vec2 pos;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Loads an image file (PNG or JPEG) by its full path; null when it cannot be read.
    // The caller (the texture cache) owns the result.
    virtual std::unique_ptr<Texture> loadTexture(const std::string& fullPath) = 0;

    // --- pictures decoded ahead, on other threads ---
    // Whether loadTexture decodes pixels at all; only then does decoding pictures on
    // worker threads (decodeSimplePng, PngDecoder.h) pay: a backend without pixels reads
    // only sizes.
    virtual bool decodesPictures() const { return false; }
    // The texture of a picture decodeSimplePng made; the same texture loadTexture would.
    virtual std::unique_ptr<Texture> loadDecodedTexture(const std::string& fullPath, DecodedPicture& picture) {
        (void)picture;
        return loadTexture(fullPath);
    }

    // The design resolution that vertex positions are given in.
    virtual void setDesignSize(const Size& design) = 0;
    // The size of the frame in pixels (window or off-screen surface).
    virtual Size frameSize() const = 0;

    virtual void beginFrame(const Color4B& clear) = 0;
    // Finishes the frame and shows it (a window presents it).
    virtual void endFrame() = 0;

    // --- redrawing only what changed ---
    // Whether the backend keeps its frame's pixels from one frame to the next at all; only
    // then does the Director compare frames and redraw parts of them.
    virtual bool canKeepFrames() const { return false; }
    // True while the last finished frame is still intact at the current frame size (false
    // before the first frame, after a resize or a lost render target).
    virtual bool keepsLastFrame() const { return false; }
    // Starts a frame on top of the kept one: nothing is cleared or drawn outside the areas
    // named by redrawArea(). Only valid while keepsLastFrame().
    virtual void beginKeptFrame() {}
    // Clears `designArea` (and the frame pixels it touches) to `clear` and confines the
    // draws that follow to it, until the next redrawArea() or endFrame().
    virtual void redrawArea(const Color4B& clear, const Rect& designArea) {
        (void)clear;
        (void)designArea;
    }
    // Shows the kept frame again without drawing (a window uncovered by another).
    virtual void presentKeptFrame() {}
    // Whether these triangles put exactly the same pixels inside a clip rectangle as they
    // do unclipped. A backend whose scaled copies resample from the clipped part answers
    // false for those, and partial redraws then never cut through them.
    virtual bool clipsExactly(const Texture* texture, const Vertex* vertices, int count) const {
        (void)texture;
        (void)vertices;
        (void)count;
        return true;
    }

    // What decides the pixels a quad (six vertices) puts on the frame, where that is less
    // than its exact vertices: a backend that lands copies and fills on whole pixels draws
    // two quads whose corners and texels round alike to the same pixels. Frames are then
    // compared by the key instead of the vertices, so a sprite growing by a fraction of a
    // pixel redraws nothing until its pixels change. False: the vertices decide.
    struct PixelKey {
        int32_t values[10];
    };
    virtual bool pixelKey(const Texture* texture, const Vertex* vertices, PixelKey& key) const {
        (void)texture;
        (void)vertices;
        (void)key;
        return false;
    }

    // Draws `count` vertices as count/3 triangles; `texture` may be null for solid colour.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) = 0;

    // Restricts drawing to a rectangle in design units until popClip(); clips nest.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;

    // Writes the last finished frame as a PNG file; false when the backend has no pixels
    // or the file cannot be written.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

}  // namespace engine
