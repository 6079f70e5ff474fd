/*
 * Supplies the default action behaviour, then two ways of turning step() into update(t): intervals
 * add up dt and pass on the elapsed fraction, instants pass 1 at once. startWithTarget() rewinds
 * either kind, so an action can run again.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

Action* Action::clone() const { return nullptr; }

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.f, duration);
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    started_ = true;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // A zero duration keeps t at 1, so nothing is divided by zero.
    if (duration_ > 0.f && elapsed_ + kTimeEpsilon < duration_) t = std::clamp(float(elapsed_ / duration_), 0.f, 1.f);
    update(t);
}

bool ActionInterval::isDone() const { return started_ && elapsed_ + kTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

}  // namespace engine
