// ParticleBlockExplosion: the burst of stars where a block pops; fifty of them are pooled,
// ten per colour.
#pragma once

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"

// The board effects' pool: object i is made for colour i mod 5, so each colour has ten.
inline constexpr int kExplosionPoolSize = 50;

// A pooled explosion loaded from the colour's particle definition.
class ParticleBlockExplosion : public engine::ParticleSystem {
public:
    static ParticleBlockExplosion* create();
    ~ParticleBlockExplosion() override;
    bool init() override;
    bool initWithTotalParticles(int count) override;
    // Loads "eff_click_star_<c mod 5>.plist", inactive until placed.
    bool initWithColor(int color);
    using engine::Node::setPosition;
    // Active again at `at`, scaled 0.5; the colour is not used.
    void setPosition(const engine::Vec2& at, BlockColor color);
};
