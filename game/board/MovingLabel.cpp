// MovingLabel: self-removing bitmap-font label.
#include "game/board/MovingLabel.h"

#include <new>

MovingLabel* MovingLabel::labelWithString(const std::string& text, const std::string& fntFile, const engine::Vec2& at,
                                          int) {
    auto* label = new (std::nothrow) MovingLabel();
    if (!label || !label->initWithString(text, fntFile)) {
        // Not autoreleased yet, so a failed label has to be freed by hand; callers must expect
        // null.
        delete label;
        return nullptr;
    }
    label->autorelease();
    label->setPosition(at);
    label->resetTransformAnchor();
    label->autoRemove = true;
    label->scheduleUpdate();
    return label;
}

void MovingLabel::reuse(const std::string& text, const engine::Vec2& at) {
    setString(text);
    setPosition(at);
    setScale(1.f);
    setRotation(0.f);
    setOpacity(255);
    setVisible(true);
    resetTransformAnchor();
    autoRemove = true;
    // Leaving the parent with cleanup ended the per-frame update, so it is scheduled again;
    // without it the label would not remove itself.
    scheduleUpdate();
}

MovingLabel::~MovingLabel() = default;

void MovingLabel::update(float) {
    // The check runs each frame, so an action must be started before the next update or the label
    // goes at once.
    if (autoRemove && getNumberOfRunningActions() == 0) removeFromParentAndCleanup(true);
}

void MovingLabel::resetTransformAnchor() { setAnchorPoint(engine::Vec2(0.5f, 0.5f)); }
