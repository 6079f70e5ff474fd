// The extra time's press: from stock at once, else after the question for stars, with the
// activity clock held while the player reads it; the button's spin and the six seconds.
#include "game/props/PropExtraTime.h"

#include "engine/Engine.h"
#include "game/bridge/HostBridge.h"
#include "game/activity/ActivityClock.h"
#include "game/activity/ActivitySession.h"
#include "game/props/PropController.h"
#include "game/ui/AlertView.h"

PropExtraTime::PropExtraTime(PropController& props, engine::Node& layerNode)
    : props_(props), layerNode_(layerNode) {}

void PropExtraTime::OnAddTimeClicked() {
    if (props_.propButtonsBlocked() || props_.modes().isAddTimeRunning()) return;
    PropShop& shop = props_.shop();
    if (shop.checkPropEnough(PROP_ADDTIME, 1)) {
        shop.removeProp(PROP_ADDTIME, 1);
        startExtraTime();
        return;
    }
    // The clock stands still while the player reads the question: the seconds are what is
    // being bought.
    const bool asked = props_.starPurchase().askBeforeBuying(
        PROP_ADDTIME, shop.getAddTimePrice(true),
        [this] {
            resumeClock();
            // The answer comes a frame or more later: the stars may have gone meanwhile.
            PropShop& paying = props_.shop();
            const int price = paying.getAddTimePrice(true);
            if (props_.inventory().luckyStars() < price || props_.modes().isAddTimeRunning()) return;
            paying.spendLuckyStars(price);
            paying.showItemPrice(price);
            startExtraTime();
        },
        [this] { resumeClock(); });
    if (asked && layerNode_.getChildByTag(AlertView::kTag) != nullptr) {
        if (ActivityClock* clock = props_.activityClock()) clock->pause_act();
    }
}

void PropExtraTime::startExtraTime() {
    PropModes& modes = props_.modes();
    modes.setAddTimeRunning(true);
    HostBridge::trackEvent("点击加时道具");
    if (engine::MenuItemSprite* button = props_.bar().button(PROP_ADDTIME)) {
        button->runAction(engine::Sequence::create(engine::RotateBy::create(0.3f, 360.f),
                                                   engine::CallFunc::create([this] { AddTimeResultAction(); }),
                                                   nullptr));
    } else {
        modes.setAddTimeRunning(false);
    }
    props_.inventory().countUse(PropUse::AddTime);
    props_.shop().saveAddTimeUsedCount();
    // Six more seconds and one tick at once: the display gains five now.
    ActivitySession& activity = props_.activity();
    activity.setTimeLeft(activity.timeLeft() + 6);
    if (ActivityClock* clock = props_.activityClock()) clock->updateMove(1.0f);
}

void PropExtraTime::resumeClock() {
    if (ActivityClock* clock = props_.activityClock()) clock->resume_act();
}

void PropExtraTime::AddTimeResultAction() { props_.modes().setAddTimeRunning(false); }
