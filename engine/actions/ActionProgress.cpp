/*
 * Sets a ProgressTimer's percentage by linear interpolation between from_ and to_; other targets
 * are left untouched. ProgressTo reuses this but fills from_ only when it starts.
 */
#include "engine/actions/ActionProgress.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    from_ = from;
    to_ = to;
    return initWithDuration(duration);
}

Action* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

void ProgressFromTo::update(float t) {
    // From 20 to 80, t = 0.25 gives 35.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo();
    action->init(duration, 0.f, percentage);
    action->autorelease();
    return action;
}

// Passes only the end value, since a clone reads its own starting percentage in startWithTarget().
Action* ProgressTo::clone() const { return create(duration_, to_); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

}  // namespace engine
