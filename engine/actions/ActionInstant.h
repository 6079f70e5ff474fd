// Actions that happen at once: calls, show/hide, removal, placing.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

// Calls a function without arguments, whether or not a target is set.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    Action* clone() const override;
    void update(float t) override;

private:
    // May be empty; update then does nothing.
    std::function<void()> function_;
};

// Calls with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    Action* clone() const override;
    void update(float t) override;

private:
    // Called only when it is set and there is a target.
    std::function<void(Node*)> function_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Action* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Action* clone() const override;
    void update(float t) override;
};

// Inverts the visibility found when it runs, so the result depends on what came before and two
// runs cancel out.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    Action* clone() const override;
    void update(float t) override;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    Action* clone() const override;
    void update(float t) override;

private:
    // Handed unchanged to the node's removal call, and carried over by clone().
    bool cleanup_ = true;
};

// Puts the target at a fixed position in one step, wherever it was.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Action* clone() const override;
    void update(float t) override;

private:
    // A copy taken in create, so later changes to the caller's vector have no effect.
    Vec2 position_;
};

// Flips a sprite target horizontally.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    Action* clone() const override;
    void update(float t) override;

private:
    // The state to set, not a toggle: false turns flipping off, and a second run changes nothing
    // more.
    bool flipped_ = false;
};

}  // namespace engine
