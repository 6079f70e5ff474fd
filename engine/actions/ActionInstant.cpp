/*
 * These actions do their whole work in a single update call and ignore the t they are given. Each
 * clone goes through the same create function with the stored parameters. Work on the target is
 * skipped while none is set, and nothing is recorded for undoing it.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// The action already belongs to the autorelease pool when it is returned, so a caller that wants
// to keep it must retain it. The create functions with parameters set them afterwards.
template <class T>
T* makeInstant() {
    auto* action = new T();
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

// The clone holds its own copy of the function object, but whatever that captured by pointer or
// reference stays shared.
Action* CallFunc::clone() const { return create(function_); }

void CallFunc::update(float) {
    // Calling an empty std::function would throw, hence the check. No target is needed.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

Action* CallFuncN::clone() const { return create(function_); }

void CallFuncN::update(float) {
    if (function_ && target_) function_(target_);
}

Show* Show::create() { return makeInstant<Show>(); }
Action* Show::clone() const { return create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return makeInstant<Hide>(); }
Action* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return makeInstant<ToggleVisibility>(); }
Action* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = makeInstant<RemoveSelf>();
    action->cleanup_ = cleanup;
    return action;
}
Action* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
    // The target is not touched after this call, since removal may give up a reference that kept
    // it alive.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) {
    auto* action = makeInstant<Place>();
    action->position_ = position;
    return action;
}
Action* Place::clone() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

FlipX* FlipX::create(bool flipped) {
    auto* action = makeInstant<FlipX>();
    action->flipped_ = flipped;
    return action;
}
Action* FlipX::clone() const { return create(flipped_); }
void FlipX::update(float) {
    // A target that is not a Sprite, or no target at all, makes the cast give nullptr and the
    // action does nothing.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setFlippedX(flipped_);
}

}  // namespace engine
