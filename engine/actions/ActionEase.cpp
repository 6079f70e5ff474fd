/*
 * Drives an inner interval action with reshaped progress: update turns the linear t into ease(t)
 * and passes it on, so the subclasses supply mainly a curve. The shared base retains the inner
 * action, takes over its duration and forwards start and stop to it. Creation and cloning go
 * through one helper, which gives an autoreleased object, or nullptr when there is no inner
 * action. startWithTarget has to come before update, because the inner action records its own
 * start values there.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
template <class T, class... Args>
T* makeEase(ActionInterval* inner, Args... args) {
    if (!inner) return nullptr;
    auto* action = new T();
    if (!action->initWithAction(inner, args...)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// clone() returns a plain Action. If the copy is no ActionInterval the cast gives nullptr, and
// makeEase then returns nullptr for the whole ease.
ActionInterval* cloneInner(const ActionInterval* inner) { return dynamic_cast<ActionInterval*>(inner->clone()); }

constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

ActionEase::~ActionEase() {
    // Also runs for an ease that makeEase deletes after a failed init, giving back the retain
    // taken before initWithDuration.
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // An ease stopped before it was started has an inner action without a target, which is then
    // left alone.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end is passed as exactly 1 without asking the curve, so rounding in pow or sin cannot
    // leave the inner action just short. Before that the curve may leave 0..1: EaseBackOut gives
    // about 1.088 at t = 0.5.
    if (target_) inner_->update(t >= 1.f ? 1.f : ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return makeEase<EaseIn>(action, rate); }
Action* EaseIn::clone() const { return create(cloneInner(inner_), rate_); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return makeEase<EaseOut>(action, rate); }
Action* EaseOut::clone() const { return create(cloneInner(inner_), rate_); }
// A rate of zero or less falls back to linear, which avoids dividing by zero. Rate 2 turns t =
// 0.25 into 0.5.
float EaseOut::ease(float t) const { return rate_ > 0.f ? std::pow(t, 1.f / rate_) : t; }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { return makeEase<EaseInOut>(action, rate); }
Action* EaseInOut::clone() const { return create(cloneInner(inner_), rate_); }
float EaseInOut::ease(float t) const {
    // Doubling t splits the run into two mirrored halves that meet at 0.5. With rate 2, t = 0.25
    // gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate_);
    return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return makeEase<EaseSineIn>(action); }
Action* EaseSineIn::clone() const { return create(cloneInner(inner_)); }
float EaseSineIn::ease(float t) const { return 1.f - std::cos(t * kPi / 2.f); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return makeEase<EaseSineOut>(action); }
Action* EaseSineOut::clone() const { return create(cloneInner(inner_)); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2.f); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return makeEase<EaseSineInOut>(action); }
Action* EaseSineInOut::clone() const { return create(cloneInner(inner_)); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.f); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) { return makeEase<EaseExponentialOut>(action); }
Action* EaseExponentialOut::clone() const { return create(cloneInner(inner_)); }
// At t = 1 the formula reaches only about 0.999, so the end is returned separately.
float EaseExponentialOut::ease(float t) const { return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return makeEase<EaseBackOut>(action); }
Action* EaseBackOut::clone() const { return create(cloneInner(inner_)); }
float EaseBackOut::ease(float t) const {
    const float overshoot = 1.70158f;
    t -= 1.f;
    return t * t * ((overshoot + 1.f) * t + overshoot) + 1.f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return makeEase<EaseBackIn>(action); }
Action* EaseBackIn::clone() const { return create(cloneInner(inner_)); }
float EaseBackIn::ease(float t) const {
    const float overshoot = 1.70158f;
    // Negative while t is below about 0.63, so the inner action first runs a little backwards: t =
    // 0.5 gives about -0.088.
    return t * t * ((overshoot + 1.f) * t - overshoot);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* ease = makeEase<EaseElasticOut>(action);
    // ease() divides by the period, so zero or less is replaced by the default.
    if (ease) ease->period_ = period > 0.f ? period : 0.3f;
    return ease;
}
Action* EaseElasticOut::clone() const { return create(cloneInner(inner_), period_); }
float EaseElasticOut::ease(float t) const {
    if (t <= 0.f || t >= 1.f) return t;
    // A shift of a quarter period starts the sine at -1, so the formula gives 0 at t = 0 and joins
    // the early return above without a jump.
    float s = period_ / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period_) + 1.f;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return makeEase<EaseBounceOut>(action); }
Action* EaseBounceOut::clone() const { return create(cloneInner(inner_)); }
float EaseBounceOut::ease(float t) const {
    // Four parabolas with the same steepness. Each later one is centred on its own low point
    // (0.75, 0.9375, 0.984375), and neighbours meet at 1, for instance at t = 1 / 2.75.
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace engine
