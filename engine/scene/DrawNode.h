// Vector shapes as triangles: filled rectangles and polygons, lines of a given width as
// thin quads, rectangle outlines, dots.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that keeps the shapes drawn into it until clear(). Coordinates are node space;
// widths are in node units; the node's opacity multiplies the shapes' alpha.
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width = 1.f);
    // Outline of the rectangle between two opposite corners; edges centred on its sides.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float lineWidth = 1.f);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Convex polygon, filled; a border of borderWidth > 0 is drawn along its edges.
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, const Color4F& color, float lineWidth = 1.f, int segments = 32);
    void clear();
    size_t getVertexCount() const { return local_.size(); }
    void setBlendFunc(BlendMode mode) { blend_ = mode; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);

    std::vector<Vertex> local_;
    std::vector<Vertex> scratch_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
