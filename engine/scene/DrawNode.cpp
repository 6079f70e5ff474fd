/*
 * Collects shapes as a flat list of triangles in node space and replays them each time the node is
 * drawn. The shape methods reduce to addTriangle, outlines by way of drawLine, and append to
 * local_ until clear() empties it. draw() leaves local_ untouched and writes transformed copies
 * into scratch_, which goes to the renderer as one untextured batch in the order added.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

bool DrawNode::init() { return Node::init(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    local_.push_back({a, color, {}});
    local_.push_back({b, color, {}});
    local_.push_back({c, color, {}});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float width) {
    Vec2 dir = (to - from).normalized();
    if (dir == Vec2() || width <= 0.f) return;
    // The normal is scaled to half the width, so the quad straddles the line and ends flush with
    // its end points. From (0,0) to (10,0) with width 2, n is (0,1) and the corners lie at y = 1
    // and y = -1.
    Vec2 n(-dir.y * width * 0.5f, dir.x * width * 0.5f);
    Color4B c = color.toColor4B();
    addTriangle(from + n, from - n, to + n, c);
    addTriangle(from - n, to - n, to + n, c);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float lineWidth) {
    float minX = std::min(origin.x, destination.x), maxX = std::max(origin.x, destination.x);
    float minY = std::min(origin.y, destination.y), maxY = std::max(origin.y, destination.y);
    float h = lineWidth * 0.5f;
    // Top and bottom run the full width including the corners; the sides fill between.
    drawLine({minX - h, minY}, {maxX + h, minY}, color, lineWidth);
    drawLine({minX - h, maxY}, {maxX + h, maxY}, color, lineWidth);
    // For corners (0,0) and (10,6) with width 2 the sides run from y = 1 to 5, so they do not
    // overlap the horizontal bars. At a height of lineWidth or less those bars already meet, and
    // the sides would have no length or run backwards.
    if (maxY - minY > lineWidth) {
        drawLine({minX, minY + h}, {minX, maxY - h}, color, lineWidth);
        drawLine({maxX, minY + h}, {maxX, maxY - h}, color, lineWidth);
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Color4B c = color.toColor4B();
    Vec2 p1(destination.x, origin.y), p3(origin.x, destination.y);
    addTriangle(origin, p1, p3, c);
    addTriangle(p1, destination, p3, c);
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& points, const Color4F& color) {
    if (points.size() < 3) return;
    Color4B c = color.toColor4B();
    // A fan around points[0], which is why the polygon must be convex. Five points give the
    // triangles 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < points.size(); ++i) addTriangle(points[0], points[i], points[i + 1], c);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    drawSolidPoly(points, fill);
    if (borderWidth <= 0.f || points.size() < 2) return;
    for (size_t i = 0; i < points.size(); ++i)
        drawLine(points[i], points[(i + 1) % points.size()], borderColor, borderWidth);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    const int segments = 24;
    Color4B c = color.toColor4B();
    const float step = 2.f * std::numbers::pi_v<float> / segments;
    for (int i = 0; i < segments; ++i) {
        Vec2 a = center + Vec2(std::cos(step * float(i)), std::sin(step * float(i))) * radius;
        Vec2 b = center + Vec2(std::cos(step * float(i + 1)), std::sin(step * float(i + 1))) * radius;
        addTriangle(center, a, b, c);
    }
}

void DrawNode::drawCircle(const Vec2& center, float radius, const Color4F& color, float lineWidth, int segments) {
    // Fewer than three segments enclose no area, and zero would be a divisor below.
    segments = std::max(3, segments);
    const float step = 2.f * std::numbers::pi_v<float> / float(segments);
    for (int i = 0; i < segments; ++i) {
        Vec2 a = center + Vec2(std::cos(step * float(i)), std::sin(step * float(i))) * radius;
        Vec2 b = center + Vec2(std::cos(step * float(i + 1)), std::sin(step * float(i + 1))) * radius;
        drawLine(a, b, color, lineWidth);
    }
}

void DrawNode::clear() { local_.clear(); }

void DrawNode::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (local_.empty() || opacity == 0) return;
    scratch_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) {
        Color4B c = local_[i].color;
        // Scales alpha with rounding: 255 at opacity 128 gives 128. The stored colour is not
        // changed, so opacity does not build up from frame to frame.
        c.a = uint8_t((unsigned(c.a) * opacity + 127u) / 255u);
        scratch_[i] = {world.apply(local_[i].pos), c, {}};
    }
    renderer.drawTriangles(nullptr, scratch_.data(), int(scratch_.size()), blend_);
}

}  // namespace engine
