// Extra time: in the timed activity mode the brush's button slot adds seconds to the clock;
// with none in stock the player is asked before lucky stars buy one.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/AlertView.h"
#include "game/bridge/HostBridge.h"

void MainLayer::OnAddTimeClicked() {
    if (propButtonsBlocked() || propModes_.isAddTimeRunning()) return;
    if (checkPropEnough(PROP_ADDTIME, 1)) {
        removeProp(PROP_ADDTIME, 1);
        startExtraTime();
        return;
    }
    // The clock stands still while the player reads the question: the seconds are what is
    // being bought.
    const bool asked = askBeforeBuying(
        PROP_ADDTIME, getAddTimePrice(true),
        [this] {
            resume_act();
            // The answer comes a frame or more later: the stars may have gone meanwhile.
            const int price = getAddTimePrice(true);
            if (props_.luckyStars() < price || propModes_.isAddTimeRunning()) return;
            spendLuckyStars(price);
            showItemPrice(price);
            startExtraTime();
        },
        [this] { resume_act(); });
    if (asked && getChildByTag(AlertView::kTag) != nullptr) pause_act();
}

void MainLayer::startExtraTime() {
    propModes_.setAddTimeRunning(true);
    HostBridge::trackEvent("点击加时道具");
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
