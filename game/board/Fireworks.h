// Fireworks: one burst emitter of the pooled fireworks shown for large groups, stage
// results and gifts.
#pragma once

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"

// A single-burst particle emitter with a random fireworks texture, reused from a pool.
class Fireworks : public engine::ParticleSystem {
public:
    static Fireworks* create();
    ~Fireworks() override;
    bool init() override;
    bool initWithTotalParticles(int count) override;
    using engine::Node::setPosition;
    // Active again at `at`, particles white fading out; the colour is not used.
    void setPosition(const engine::Vec2& at, BlockColor color);
};
