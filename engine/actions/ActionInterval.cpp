/*
 * Animates node properties over time: apart from the delay, startWithTarget records the node's
 * current value and update works out the new one from it and the progress t. Starting an action
 * again therefore begins from whatever the node has then. Moves and jumps also remember the
 * position they last set, so that shifts made elsewhere between frames are added to the start.
 * Clones are built from the parameters alone and carry no progress over.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// The difference is taken in float because it is negative when b is below a. The clamp stops a t
// outside 0..1, as some eases pass, from wrapping round the byte. From 0 to 255, t = 0.5 gives
// 127.5, rounded to 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return uint8_t(std::clamp(std::lround(float(a) + (float(b) - float(a)) * t), 0L, 255L));
}
}  // namespace

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

Action* MoveBy::clone() const { return create(duration_, delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All three start equal. start_ and previous_ change in update, while originalStart_ stays put
    // so that MoveTo can tell whether the path was shifted.
    start_ = previous_ = originalStart_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last frame is kept (moves add up).
    Vec2 current = target_->getPosition();
    // previous_ is what this action set last, so the difference came from elsewhere. If it left
    // the node at x = 10 and the node is now at 13, the start and all later positions shift by 3.
    start_ += current - previous_;
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

Action* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base call comes first. The delta then stays fixed, which is why a shift
    // from elsewhere also shifts the end point.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    MoveBy::update(t);
    // Land exactly on the end point unless something else moved the node meanwhile.
    if (t >= 1.f && target_ && start_ == originalStart_) {
        target_->setPosition(end_);
        // Without this the small correction would count as a move from elsewhere at the next
        // update.
        previous_ = end_;
    }
}

// --- JumpBy / JumpTo ---

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // Zero or negative counts become one jump.
    jumps_ = std::max(1, jumps);
    return initWithDuration(duration);
}

Action* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = originalStart_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The phase within the current jump: with 2 jumps, t = 0.75 gives 0.5, the top of the second.
    float frac = std::fmod(t * float(jumps_), 1.f);
    // An ease can pass a t above 1, whose phase would begin another jump. The arc is dropped there
    // and only the straight part goes on.
    if (t >= 1.f) frac = 0.f;
    // 4 * f * (1 - f) is 0 at both ends of a jump and 1 in the middle, so height_ is the peak
    // above the straight path. Height 100 at phase 0.25 gives 75.
    float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    start_ += current - previous_;
    Vec2 next = start_ + Vec2(x, y);
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The delta stays zero until startWithTarget knows where the node is.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

Action* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    JumpBy::update(t);
    // An exact comparison: once the path has been shifted, the node keeps its shifted end instead
    // of being pulled back to end_.
    if (t >= 1.f && target_ && start_ == originalStart_) {
        target_->setPosition(end_);
        previous_ = end_;
    }
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return createAutoreleased<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(duration);
}

Action* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
    // Kept apart from the end values because ScaleBy replaces these with a product.
    finalX_ = endX_;
    finalY_ = endY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // The stored final scale is set directly, so rounding in start plus delta does not show. An
    // eased t above 1 is held at this scale too.
    if (t >= 1.f)
        target_->setScale(finalX_, finalY_);
    else
        target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* action = new ScaleBy();
    // The inherited init stores the factors in endX_ and endY_.
    if (!action->init(duration, sx, sy)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

Action* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

void ScaleBy::startWithTarget(Node* target) {
    // Must run first, as it reads the start scale. It also sets deltas and finals as if the
    // factors were scales, and the lines below replace them.
    ScaleTo::startWithTarget(target);
    // endX_/endY_ hold the factors here.
    finalX_ = startX_ * endX_;
    // Factor 2 on a node at scale 1.5 ends at 3. The factors themselves are not overwritten, so a
    // clone or a restart multiplies again.
    finalY_ = startY_ * endY_;
    deltaX_ = finalX_ - startX_;
    deltaY_ = finalY_ - startY_;
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

Action* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign, so the result lies between -360 and 360 and one correction brings it
    // into -180..180: 350 becomes -10.
    start_ = std::fmod(target->getRotation(), 360.f);
    if (start_ > 180.f) start_ -= 360.f;
    if (start_ < -180.f) start_ += 360.f;
    // The loops below bring the turn to half a circle at most. From -170 to 170 is 340, which
    // becomes -20, so the node ends at -190, the same heading as 170.
    delta_ = end_ - start_;
    while (delta_ > 180.f) delta_ -= 360.f;
    while (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

Action* RotateBy::clone() const { return create(duration_, delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not folded into one turn as in RotateTo, so the rotation goes on from the node's full angle.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- fades and tints ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

Action* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    // Only the end is fixed. The fade starts from the opacity the node has then, so a node already
    // at 255 shows no change.
    action->init(duration, 255);
    action->autorelease();
    return action;
}

Action* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->init(duration, 0);
    action->autorelease();
    return action;
}

Action* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b) {
    to_ = Color3B(r, g, b);
    return initWithDuration(duration);
}

Action* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}

Action* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // Works from the start color each time, so clamping loses nothing between frames. A channel at
    // 200 with +100 gives 250 at t = 0.5 and stops at 255 at the end.
    auto ch = [t](uint8_t from, int16_t d) {
        return uint8_t(std::clamp(std::lround(float(from) + float(d) * t), 0L, 255L));
    };
    target_->setColor(Color3B(ch(from_.r, dr_), ch(from_.g, dg_), ch(from_.b, db_)));
}

// --- Blink ---

Blink* Blink::create(float duration, int times) { return createAutoreleased<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    times_ = std::max(1, times);
    return initWithDuration(duration);
}

Action* Blink::clone() const { return create(duration_, times_); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    // Once isDone() is true the visibility is left alone; stop() puts the original back.
    if (!target_ || isDone()) return;
    // The phase snaps to whole blinks within a small tolerance, so frame boundaries give
    // the same pattern every time despite float rounding.
    double phase = double(t) * times_;
    // With 3 blinks, t = 0.5 is phase 1.5 and fraction 0.5, still hidden; t = 0.6 is phase 1.8 and
    // fraction 0.8, shown.
    double frac = phase - std::floor(phase + 1e-5);
    // The tolerance can lift the floor to the next whole number: phase 1.999995 gives a slightly
    // negative fraction, which counts as the start of the next blink.
    if (frac < 0.0) frac = 0.0;
    target_->setVisible(frac > 0.5 + 1e-5);
}

void Blink::stop() {
    // Comes before the base call, while target_ is still at hand. It also covers a blink cut short
    // in its hidden half.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

Action* DelayTime::clone() const { return create(duration_); }

// Nothing to change: the duration alone makes a sequence wait.
void DelayTime::update(float) {}

}  // namespace engine
