// Extra time: in the timed activity mode the brush's button slot adds seconds to the clock.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

void MainLayer::OnAddTimeClicked() {
    if (propButtonsBlocked() || propModes_.isAddTimeRunning()) return;
    if (checkPropEnough(PROP_ADDTIME, 1)) {
        removeProp(PROP_ADDTIME, 1);
    } else if (props_.luckyStars() < getAddTimePrice(true)) {
        return;
    } else {
        spendLuckyStars(getAddTimePrice(true));
        showItemPrice(getAddTimePrice(true));
    }
    propModes_.setAddTimeRunning(true);
    trackEvent("点击加时道具");
    if (engine::MenuItemSprite* button = propBar_.button(PROP_ADDTIME)) {
        button->runAction(engine::Sequence::create(engine::RotateBy::create(0.3f, 360.f),
                                                   engine::CallFunc::create([this] { AddTimeResultAction(); }),
                                                   nullptr));
    } else {
        propModes_.setAddTimeRunning(false);
    }
    props_.countUse(PropUse::AddTime);
    saveAddTimeUsedCount();
    // Six more seconds and one tick at once: the display gains five now.
    activity_.setTimeLeft(activity_.timeLeft() + 6);
    updateMove(1.0f);
}

void MainLayer::AddTimeResultAction() { propModes_.setAddTimeRunning(false); }
