// Animates a ProgressTimer's percentage.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float from, float to);
    Action* clone() const override;
    void update(float t) override;

protected:
    float from_ = 0.f;
    float to_ = 100.f;
};

// From the timer's percentage when it starts.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace engine
