// Shows part of a sprite by percentage: a radial sweep (clockwise from 12 o'clock, as a
// triangle fan) or a bar that grows from a midpoint along the chosen axes.
#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Progress display of a sprite; content size = the sprite's; anchor at the centre.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return type_; }
    // 0..100 (clamped).
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Radial: the sweep's centre; bar: the point the bar grows from (0..1 of the sprite).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar: which axes change with the percentage ((1,0) horizontal bar, (0,1) vertical).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial: counter-clockwise instead of clockwise.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

private:
    // Maps a point of the sprite's unit square (0..1, y up) to node position and texture uv.
    void mapUnit(const Vec2& unit, Vec2& pos, Vec2& uv) const;
    void rebuild();

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
    bool dirty_ = true;
    std::vector<Vertex> local_;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
