// The drawing interface between the scene graph and a backend. The scene graph turns
// every node into coloured, optionally textured triangles in design units (640 x 960,
// origin bottom left); a backend maps design units onto its pixels (stretched over the
// whole frame in both directions) and draws them. Backends: the SDL renderer (window or
// off-screen software surface) and the null renderer (no pixels at all).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace engine {

// A texture owned by a backend. Width and height are in pixels of the image.
class Texture {
public:
    virtual ~Texture() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& path() const { return path_; }
    // The memory its pixels take in the backend; none for a backend without pixels.
    virtual size_t memoryBytes() const { return 0; }

protected:
    Texture(int w, int h, std::string path) : width_(w), height_(h), path_(std::move(path)) {}

private:
    int width_;
    int height_;
    std::string path_;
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

    // The design resolution that vertex positions are given in.
    virtual void setDesignSize(const Size& design) = 0;
    // The size of the frame in pixels (window or off-screen surface).
    virtual Size frameSize() const = 0;

    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;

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
