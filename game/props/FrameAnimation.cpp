/*
 * Plays a list of sprite frames by turning the action's progress, 0 to 1, into a frame index.
 * create() hands out an autoreleased action or null, and init() derives the total duration from
 * the frame count, which update() relies on to give the frames equal time. createHammerAnimation()
 * collects the frames from the shared cache and wraps the action in an endless repeat.
 */
#include "game/props/FrameAnimation.h"

#include <cstdio>

FrameAnimation* FrameAnimation::create(const std::vector<engine::SpriteFrame*>& frames, float delayPerFrame) {
    auto* action = new (std::nothrow) FrameAnimation();
    if (action && action->init(frames, delayPerFrame)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool FrameAnimation::init(const std::vector<engine::SpriteFrame*>& frames, float delayPerFrame) {
    // An empty list or a delay of zero or less would give no usable duration, so create() answers
    // null for them.
    if (frames.empty() || delayPerFrame <= 0.f) return false;
    if (!initWithDuration(delayPerFrame * static_cast<float>(frames.size()))) return false;
    frames_.assign(frames.begin(), frames.end());
    delayPerFrame_ = delayPerFrame;
    return true;
}

// The copy goes through create() and starts with shown_ at -1, so it shares the frames but not the
// playing position.
engine::Action* FrameAnimation::clone() const {
    std::vector<engine::SpriteFrame*> frames;
    for (const auto& frame : frames_) frames.push_back(frame.get());
    return FrameAnimation::create(frames, delayPerFrame_);
}

void FrameAnimation::update(float t) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getTarget());
    if (sprite == nullptr || frames_.empty()) return;
    // With 10 frames, progress 0.35 gives index 3. Progress 1 gives 10, one past the end, and the
    // next line holds it at 9.
    int index = static_cast<int>(t * static_cast<float>(frames_.size()));
    if (index >= static_cast<int>(frames_.size())) index = static_cast<int>(frames_.size()) - 1;
    if (index < 0) index = 0;
    // Most ticks fall on the frame already up and need no change. The sprite is asked as well, so
    // a frame set from elsewhere is replaced on the next tick.
    if (index == shown_ && sprite->isFrameDisplayed(frames_[static_cast<std::size_t>(index)].get())) return;
    shown_ = index;
    sprite->setSpriteFrame(frames_[static_cast<std::size_t>(index)].get());
}

engine::ActionInterval* createHammerAnimation() {
    std::vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d.png", "hammer", i);
        // A missing frame is skipped and shortens the swing; with all 10 present one swing lasts
        // 0.667 s.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) {
        engine::log("the hammer frames are missing from the block sheet");
        return nullptr;
    }
    FrameAnimation* swing = FrameAnimation::create(frames, 0.0667f);
    return swing ? engine::RepeatForever::create(swing) : nullptr;
}
