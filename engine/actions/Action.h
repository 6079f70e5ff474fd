// The base classes of actions: something that changes a node over frames. Interval
// actions map elapsed time onto a normalised 0..1 and call update(t); an action of
// duration d ends on the frame whose accumulated time reaches d (to within 1e-4 s, so
// 0.5 s at 60 frames per second ends on the 30th frame).
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Anything the ActionManager can run on a node.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Time tolerance for ends of actions (seconds).
    static constexpr double kTimeEpsilon = 1e-4;

    // A fresh copy for another node; nullptr for actions that cannot be copied.
    virtual Action* clone() const;
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds (once per frame by the ActionManager).
    virtual void step(float dt);
    // t: normalised time, 0..1.
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set by the ActionManager for actions added during its update, so they start next frame.
    bool skipsThisFrame() const { return skipFrame_; }
    void setSkipsThisFrame(bool skip) { skipFrame_ = skip; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = kInvalidTag;
    bool skipFrame_ = false;
};

// An action with a known duration (seconds).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0.f;
};

// Base of actions that run for a duration; derived classes override update(t).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return float(elapsed_); }

protected:
    double elapsed_ = 0.0;
    bool started_ = false;
};

// Base of actions that happen at once (duration 0): update(1) does their work.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

}  // namespace engine
