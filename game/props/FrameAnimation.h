// Shows a list of sprite frames one after the other on a sprite over a fixed time per frame;
// the hammer's swing is one, looped forever on the hammer overlay.
#pragma once

#include <vector>

#include "engine/Engine.h"

// An interval action that flips a sprite through its frames (the frames are retained).
class FrameAnimation : public engine::ActionInterval {
public:
    static FrameAnimation* create(const std::vector<engine::SpriteFrame*>& frames, float delayPerFrame);
    bool init(const std::vector<engine::SpriteFrame*>& frames, float delayPerFrame);

    engine::Action* clone() const override;
    void update(float t) override;

    std::size_t frameCount() const { return frames_.size(); }

private:
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;
    float delayPerFrame_ = 0.f;
    int shown_ = -1;
};

// The ten hammer frames "hammer001.png" to "hammer010.png" of the block sheet at 0.0667 s
// each, repeated forever; null when the sheet has none of them.
engine::ActionInterval* createHammerAnimation();
