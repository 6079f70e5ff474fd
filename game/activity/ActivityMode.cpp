// The play layer's entries into the activity mode (the 40-second mode) and its intro
// panel. The mode's clock, bridge frame, result panel and intro panel come with the
// activity-mode work; until then the menu's activity-mode button says so and the mode is
// never entered, so the entries below that only act inside the mode do nothing. The clock
// tick and the end of a run are complete; they act on the frame only once one exists.
// The mode's state is the layer's ActivitySession (game/activity/ActivitySession.h).
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

void MainLayer::showBridge() {}
void MainLayer::removeBridge() {}
void MainLayer::pause_act() {}
void MainLayer::resume_act() {}

void MainLayer::showResult() {
    // Only reached in the activity mode, which cannot be entered yet; end the game cleanly.
    engine::log("activity result panel: not available in this build");
    changeState(kStateGameOver);
}

void MainLayer::showTipPop() {
    engine::log("MainLayer::dateT == %d, localT == %d, subT == %f", HostBridge::netDate(), 0,
                static_cast<double>(HostBridge::netElapsed()));
    if (const char* soon = LanguageUtil::getInstance()->getStrByKey("ActModeSoon")) showMsg(soon);
}

void MainLayer::showStartLayer() { showTipPop(); }

// The mode's clock, once a second while the mode runs.
void MainLayer::updateMove(float) {
    const int actTime = activity_.timeLeft() > 0 ? activity_.timeLeft() - 1 : 0;
    activity_.setTimeLeft(actTime);
    engine::LabelBMFont* actModeLabel = hud_.actModeLabel();
    engine::Node* warningFrame = activity_.warningFrame();
    if (actModeLabel) {
        actModeLabel->setString(formatKey("MainLayerStr38_act", actTime));
        actModeLabel->setScale(actTime > 10 ? 1.0f : 1.5f);
    }
    if (warningFrame) {
        if (actTime <= 5 && !warningFrame->isVisible()) {
            warningFrame->setVisible(true);
            warningFrame->runAction(engine::Blink::create(static_cast<float>(actTime), actTime));
            if (actModeLabel) actModeLabel->runAction(engine::Blink::create(static_cast<float>(actTime), actTime));
        }
        if (actTime >= 1 && actTime <= 5 && warningFrame->isVisible()) SoundManager::sharedManager()->playSound(18);
        if (actTime > 5 && warningFrame->isVisible()) {
            warningFrame->stopAllActions();
            warningFrame->setVisible(false);
            if (actModeLabel) actModeLabel->stopAllActions();
        }
    }
    if (actTime > 0) return;
    unschedule("updateMove");
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    const int level = engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    if (level <= 9 && progress_.score() < getlvScore(level)) {
        if (engine::Node* frame = activity_.warningFrame()) {
            frame->stopAllActions();
            frame->setVisible(false);
        }
        showLifeLayer(getAddTimePrice(false), 2);
    } else {
        endCurActmode();
    }
}

void MainLayer::endCurActmode() {
    if (engine::Node* warningFrame = activity_.warningFrame()) warningFrame->removeFromParentAndCleanup(true);
    activity_.setWarningFrame(nullptr);
    if (engine::LabelBMFont* actModeLabel = hud_.actModeLabel()) {
        actModeLabel->stopAllActions();
        actModeLabel->setScale(1.0f);
    }
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    changeState(kStateResult);
}
