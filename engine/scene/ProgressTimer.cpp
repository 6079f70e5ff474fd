/*
 * Draws the part of a sprite that a percentage uncovers, as a fan around a midpoint or a rectangle
 * growing from it. The setters store a value and mark dirty_; the next draw with a textured sprite
 * calls rebuild, which works in unit-square points and converts them through mapUnit. The white
 * vertices in local_ are then transformed and tinted into scratch_ on each draw, so a new colour,
 * opacity or world transform needs no rebuild.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Multiplies two bytes as fractions of 255, rounding to nearest: 128 and 128 give (16384 + 127) /
// 255 = 64, and 255 leaves the other value unchanged.
uint8_t mulByte(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    dirty_ = true;
}

void ProgressTimer::setType(Type type) {
    type_ = type;
    dirty_ = true;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
    dirty_ = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
    dirty_ = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = rate;
    dirty_ = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    reverse_ = reverse;
    dirty_ = true;
}

// Interpolates along the bottom and top edges by unit.x, then between them by unit.y. Positions
// and uvs come from the sprite's own quad, so its flips, trimming and atlas rotation carry over.
// Needs a non-null sprite_, which rebuild checks first.
void ProgressTimer::mapUnit(const Vec2& unit, Vec2& pos, Vec2& uv) const {
    Vec2 p[4], t[4];
    sprite_->getLocalQuad(p, t);
    Vec2 pb = p[0] + (p[1] - p[0]) * unit.x, pt = p[2] + (p[3] - p[2]) * unit.x;
    Vec2 tb = t[0] + (t[1] - t[0]) * unit.x, tt = t[2] + (t[3] - t[2]) * unit.x;
    pos = pb + (pt - pb) * unit.y;
    uv = tb + (tt - tb) * unit.y;
}

void ProgressTimer::rebuild() {
    dirty_ = false;
    local_.clear();
    if (!sprite_ || !sprite_->hasContent() || percentage_ <= 0.f) return;
    const Color4B white(255, 255, 255, 255);
    auto vertexAt = [this, &white](const Vec2& unit) {
        Vertex v;
        mapUnit(unit, v.pos, v.uv);
        v.color = white;
        return v;
    };

    if (type_ == Type::Bar) {
        float alpha = percentage_ / 100.f;
        Vec2 rate(std::clamp(barChangeRate_.x, 0.f, 1.f), std::clamp(barChangeRate_.y, 0.f, 1.f));
        // An axis with rate 1 scales with alpha, one with rate 0 stays full. At 25 percent, rate
        // (1,0) and midpoint (0.5,0.5), size is (0.25,1), min (0.375,0) and max (0.625,1).
        Vec2 size(1.f - rate.x + rate.x * alpha, 1.f - rate.y + rate.y * alpha);
        Vec2 min(midpoint_.x * (1.f - size.x), midpoint_.y * (1.f - size.y));
        Vec2 max = min + size;
        Vertex bl = vertexAt(min), br = vertexAt({max.x, min.y}), tl = vertexAt({min.x, max.y}), tr = vertexAt(max);
        local_.insert(local_.end(), {bl, br, tl, br, tr, tl});
        return;
    }

    // Radial: a fan around the midpoint from 12 o'clock, clockwise (or mirrored when
    // reversed), through every corner of the unit square the sweep passes.
    const float sweep = kTwoPi * percentage_ / 100.f;
    const float sign = reverse_ ? -1.f : 1.f;
    const Vec2 m = midpoint_;
    // Casts a ray from the midpoint and takes the nearest side of the unit square it hits; from
    // the centre, angle 0 gives (0.5,1). The 1e-6 limits avoid dividing by a nearly zero
    // component.
    auto boundaryPoint = [&m, sign](float angle) {
        Vec2 d(sign * std::sin(angle), std::cos(angle));
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1.f - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.f - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        if (t > 1e8f) t = 0.f;
        return Vec2(std::clamp(m.x + d.x * t, 0.f, 1.f), std::clamp(m.y + d.y * t, 0.f, 1.f));
    };
    struct Corner {
        float angle;
        Vec2 p;
    };
    Corner corners[4];
    const Vec2 cornerPoints[4] = {{1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 1.f}};
    for (int i = 0; i < 4; ++i) {
        Vec2 c = cornerPoints[i];
        // Passing x before y measures the angle clockwise from straight up, matching
        // boundaryPoint. Negative results move into 0..2pi: from the centre, corner (0,1) gives
        // -pi/4, stored as 7pi/4.
        float a = std::atan2(sign * (c.x - m.x), c.y - m.y);
        if (a < 0.f) a += kTwoPi;
        corners[i] = {a, c};
    }
    // The order depends on the midpoint and on the direction, and the fan needs its rim points in
    // sweep order.
    std::sort(std::begin(corners), std::end(corners), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    // At 50 percent from the centre the rim is (0.5,1), (1,1), (1,0), (0.5,0), which makes three
    // triangles. A corner at angle 0 is skipped because the first rim point already covers it.
    std::vector<Vec2> rim;
    rim.push_back(boundaryPoint(0.f));
    for (const Corner& c : corners)
        if (c.angle > 1e-6f && c.angle < sweep) rim.push_back(c.p);
    rim.push_back(boundaryPoint(std::min(sweep, kTwoPi)));
    Vertex center = vertexAt(m);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        local_.push_back(center);
        local_.push_back(vertexAt(rim[i]));
        local_.push_back(vertexAt(rim[i + 1]));
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (!sprite_ || !sprite_->getTexture()) return;
    if (dirty_) rebuild();
    if (local_.empty()) return;
    uint8_t alpha = mulByte(opacity, sprite_->getOpacity());
    if (alpha == 0) return;
    const Texture* backend = sprite_->getTexture()->getBackendTexture();
    if (!backend) return;
    Color3B tint = drawColor();
    Color3B own = sprite_->getColor();
    Color4B c(mulByte(tint.r, own.r), mulByte(tint.g, own.g), mulByte(tint.b, own.b), alpha);
    scratch_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) scratch_[i] = {world.apply(local_[i].pos), c, local_[i].uv};
    renderer.drawTriangles(backend, scratch_.data(), int(scratch_.size()), sprite_->getBlendFunc());
}

}  // namespace engine
