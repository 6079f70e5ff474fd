// EasyOut: an interval action that, once per frame, moves its node a fixed fraction of the
// remaining distance to a target, so the node slows down geometrically as it arrives.
#pragma once

#include "engine/Engine.h"

// Frame-based ease-out move; it is not snapped to the target when its time ends.
class EasyOut : public engine::ActionInterval {
public:
    static EasyOut* create(float duration, const engine::Vec2& target, float rate);
    bool initWithDuration(float duration, const engine::Vec2& target, float rate);
    ~EasyOut() override;
    // Called once per frame while the action runs; the normalised time is ignored.
    void update(float t) override;

    engine::Vec2 target;
    float rate = 0.f;
};
