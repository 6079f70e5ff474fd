/*
 * Combines actions into one that runs them in order, side by side or over and over. Sequence,
 * Spawn and Repeat turn their own t back into seconds and call update() on their children
 * directly, while RepeatForever passes dt to its child's step(). Children are retained in init()
 * and released in the destructor. A child's start or update may run code that stops the composite,
 * which clears target_, so target_ is checked again after such calls before going on.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>
#include <cstdarg>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Reads up to the first null pointer, so a caller's list must end with nullptr, and a null in the
// middle cuts off the rest.
std::vector<FiniteTimeAction*> collectArgs(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) actions.push_back(a);
    return actions;
}

// The result is autoreleased: a caller that wants to keep it has to retain it.
template <class T>
T* makeComposite(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new T();
    if (!action->init(actions)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// One child that cannot be cloned empties the whole result. The callers tell this from a composite
// without children by looking at their own list.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : actions) {
        auto* c = dynamic_cast<FiniteTimeAction*>(a->clone());
        if (!c) return {};
        copies.push_back(c);
    }
    return copies;
}

}  // namespace

// --- Sequence ---

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    auto actions = collectArgs(first, args);
    va_end(args);
    return create(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return makeComposite<Sequence>(actions); }

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create({a, b}); }

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

// ends_ holds the running total after each child: durations 0.5, 0 and 1 give 0.5, 0.5 and 1.5.
// Null entries are skipped, and an empty list is logged but still gives a valid action of duration
// 0.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        total += a->getDuration();
        ends_.push_back(total);
    }
    if (actions_.empty()) {
        log("Sequence: created without actions");
    }
    return initWithDuration(float(total));
}

Action* Sequence::clone() const {
    auto copies = cloneAll(actions_);
    if (copies.empty() && !actions_.empty()) return nullptr;
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 means no child has started; the first update() starts child 0.
    current_ = -1;
}

void Sequence::update(float t) {
    if (!target_) return;
    const int n = int(actions_.size());
    double now = double(t) * duration_;
    if (t >= 1.f) now = duration_;
    // One update can pass several children, so a long frame skips none. With ends 0.5, 0.5 and 1.5
    // and now at 0.75, the first two each get update(1) and the third starts and gets
    // update(0.25).
    while (current_ < n) {
        if (current_ < 0) {
            current_ = 0;
            if (n == 0) return;
            actions_[0]->startWithTarget(target_);
        }
        FiniteTimeAction* child = actions_[size_t(current_)];
        double begin = current_ == 0 ? 0.0 : ends_[size_t(current_ - 1)];
        double end = ends_[size_t(current_)];
        if (now + kTimeEpsilon >= end) {
            child->update(1.f);
            if (!target_) return;  // a callback stopped this sequence
            child->stop();
            ++current_;
            if (current_ < n) actions_[size_t(current_)]->startWithTarget(target_);
            if (!target_) return;
            continue;
        }
        float local = end > begin ? float((now - begin) / (end - begin)) : 1.f;
        // A child may end up to kTimeEpsilon early, which leaves now just below the next one's
        // begin; the clamp turns that negative fraction into 0.
        child->update(std::clamp(local, 0.f, 1.f));
        return;
    }
}

void Sequence::stop() {
    if (current_ >= 0 && current_ < int(actions_.size()) && actions_[size_t(current_)]->getTarget())
        actions_[size_t(current_)]->stop();
    // Past the last index, so the loop in update() has nothing to run until the next start.
    current_ = int(actions_.size());
    ActionInterval::stop();
}

// --- Spawn ---

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    auto actions = collectArgs(first, args);
    va_end(args);
    return create(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return makeComposite<Spawn>(actions); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) { return create({a, b}); }

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

// Lasts as long as its longest child; the shorter ones finish earlier and are marked in finished_.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Action* Spawn::clone() const {
    auto copies = cloneAll(actions_);
    if (copies.empty() && !actions_.empty()) return nullptr;
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on each start, so that a Spawn repeated by another action runs its children again.
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto* a : actions_) {
        a->startWithTarget(target);
        if (!target_) return;
    }
}

// Each child gets a fraction of its own duration: with children of 0.5 s and 1 s, t = 0.5 finishes
// the first and gives the second update(0.5).
void Spawn::update(float t) {
    double now = t >= 1.f ? duration_ : double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) return;
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i];
        double d = child->getDuration();
        if (now + kTimeEpsilon >= d) {
            // Marked before the update, so that a stop() called from within it passes over this
            // child.
            finished_[i] = true;
            child->update(1.f);
            if (!target_) return;
            child->stop();
        } else {
            // d is above zero here, because a zero-length child has already taken the branch
            // above.
            child->update(std::clamp(float(now / d), 0.f, 1.f));
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    std::fill(finished_.begin(), finished_.end(), true);
    ActionInterval::stop();
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat();
    if (!repeat->init(action, times)) {
        delete repeat;
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

// A null action makes create() return nullptr. Three rounds of 0.5 s give a duration of 1.5 s.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    times_ = times;
    return initWithDuration(action->getDuration() * float(times));
}

Action* Repeat::clone() const {
    auto* c = dynamic_cast<FiniteTimeAction*>(inner_->clone());
    return c ? create(c, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::update(float t) {
    if (!target_) return;
    double d = inner_->getDuration();
    double now = t >= 1.f ? duration_ : double(t) * duration_;
    // Catches up on every round that has ended: with 0.5 s rounds, three times, t = 0.5 is 0.75 s,
    // so round 0 ends and round 1 gets update(0.5). A zero-length action runs all its rounds in a
    // single update and never reaches the division by d.
    while (completed_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
            if (!target_) return;
        }
        double begin = d * completed_;
        double end = begin + d;
        if (now + kTimeEpsilon >= end) {
            inner_->update(1.f);
            if (!target_) return;
            inner_->stop();
            innerRunning_ = false;
            ++completed_;
            continue;
        }
        inner_->update(std::clamp(float((now - begin) / d), 0.f, 1.f));
        return;
    }
}

void Repeat::stop() {
    if (innerRunning_ && inner_->getTarget()) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new RepeatForever();
    if (!repeat->init(action)) {
        delete repeat;
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

// Takes an ActionInterval because step() needs the child's elapsed time. The duration set here is
// that of one round.
bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

Action* RepeatForever::clone() const {
    auto* c = dynamic_cast<ActionInterval*>(inner_->clone());
    return c ? create(c) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Time is kept by the inner action, not in this object's own elapsed_. A 0.5 s round that reaches
// 0.51 s restarts and is stepped on by 0.01 s.
void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    if (!target_) return;
    if (inner_->isDone()) {
        // Carry the time past the end into the next round so the period stays exact; a
        // zero-length action would spin for ever, so it runs once per frame.
        double overshoot = double(inner_->getElapsed()) - inner_->getDuration();
        // The overshoot has to be read before this restart, which sets the inner elapsed time back
        // to 0.
        inner_->stop();
        inner_->startWithTarget(target_);
        if (!target_) return;
        // At most one round is carried over: 1.7 s elapsed in a 0.5 s round leaves 1.2 s, of which
        // 0.5 s is used and the rest dropped.
        if (overshoot > Action::kTimeEpsilon && inner_->getDuration() > 0.f)
            inner_->step(float(std::min(overshoot, double(inner_->getDuration()))));
    }
}

void RepeatForever::stop() {
    // The inner action may have lost its target already, and is then not stopped a second time.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
