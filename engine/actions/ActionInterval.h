// Interval actions on a node's properties: move, scale, rotate, jump, fade, tint, blink,
// delay. Moves and jumps are relative to where the node is each frame, so two moves at
// once add up.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

// Moves the node by a fixed offset from wherever it is at the start. MoveTo reuses its update by
// working out the offset itself.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    // Start of the path; it moves along when something else shifts the node.
    Vec2 start_;
    // The position this action set last, compared with the node's real one at the next update.
    Vec2 previous_;
    // The start as first read, never shifted during the run.
    Vec2 originalStart_;
};

// Ends at a given position if nothing else moves the node meanwhile; otherwise the end is shifted
// by the same amount.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // Kept beside delta_, which holds only for one start position, so that clones and restarts can
    // work out their own.
    Vec2 end_;
};

// Moves along a straight line with equal arcs on top. The node is on the line between jumps and at
// the end.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    // Peak of each arc above the straight line; a negative value makes the arcs dip.
    float height_ = 0.f;
    // At least 1, as init raises smaller counts.
    int jumps_ = 1;
    Vec2 start_;
    Vec2 previous_;
    Vec2 originalStart_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // The landing point; delta_ is worked out from it at each start.
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The scale to reach, but in ScaleBy the factors to multiply by.
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
    // Final minus start scale, set when the action starts.
    float deltaX_ = 0.f, deltaY_ = 0.f;
    // The scale set once t reaches 1: the end values here, start times factor in ScaleBy.
    float finalX_ = 1.f, finalY_ = 1.f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float sx, float sy);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
};

// Turns to an angle the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // start_ and delta_ are folded into -180..180 at the start, while end_ keeps the angle as
    // given for cloning.
    float end_ = 0.f, start_ = 0.f, delta_ = 0.f;
};

// Turns by the whole angle given without shortening it, so 720 makes two full turns and the sign
// chooses the direction.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0.f, start_ = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255;
    // Read from the node at each start, so a fade begins without a jump.
    uint8_t from_ = 255;
};

// Fades to 255 from the node's current opacity; set the node to 0 beforehand for a full fade.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    Action* clone() const override;
};

// Fades to 0 but leaves the node's visible flag as it is.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    Action* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // to_ is the parameter; from_ is read from the node at each start.
    Color3B to_, from_;
};

// Adds a signed amount to each color channel, stopping at 0 or 255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // Signed and wider than a byte, so that a change of -255 up to 255 fits.
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// Hides and shows the node `times` times over the duration: each blink is hidden for its
// first half and shown for its second; the original visibility comes back at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Puts back the visibility found at the start, even when the action is stopped halfway.
    void stop() override;

private:
    // At least 1, as init raises smaller counts.
    int times_ = 1;
    bool originalVisible_ = true;
};

// Waits (in sequences).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    Action* clone() const override;
    void update(float t) override;
};

}  // namespace engine
