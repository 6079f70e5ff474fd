// MovingLabel: a bitmap-font label for short-lived texts (scores, group notes) that removes
// itself from its parent as soon as its last action has finished.
#pragma once

#include <string>

#include "engine/Engine.h"

// A self-removing label: no running action left means it is done.
class MovingLabel : public engine::LabelBMFont {
public:
    // The label with `text` in `fntFile`, centred on `at`; the int argument is not used.
    static MovingLabel* labelWithString(const std::string& text, const std::string& fntFile, const engine::Vec2& at,
                                        int unused);
    ~MovingLabel() override;
    void update(float dt) override;
    void resetTransformAnchor();
    // Makes a label that finished and left its parent look and behave as
    // labelWithString(text, its font, at) would make it.
    void reuse(const std::string& text, const engine::Vec2& at);

    bool autoRemove = false;
    // The flight this label last ran and where it went, kept so that a reused label flies
    // again on the same action instead of a new one; its target is null once it ended.
    engine::RefPtr<engine::FiniteTimeAction> flight;
    engine::Vec2 flightTo;
};
