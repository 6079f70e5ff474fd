// The play layer's entries into the activity mode (the 40-second mode): the intro panel
// and its wait for the network time, the mode's play screen (clock, warning frame, timed
// prop layout), the clock and its pauses, and the end of a run. The result panel is in
// ActivityResult.cpp, the levels in ActivityRank.cpp; the mode's state is the layer's
// ActivitySession (game/activity/ActivitySession.h).
#include <memory>

#include <json/value.h>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/activity/StartLayer.h"
#include "game/board/Block.h"
#include "game/board/DrawLayer.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

namespace {
constexpr const char* kClockKey = "updateMove";
constexpr const char* kWaitKey = "waitNetTime";
// The intro panel opens anyway when the host's time has not come in this long.
constexpr float kNetTimeWaitLimit = 6.0f;
constexpr int kWarningFrameZ = 1000;
constexpr int kBridgeTag = 206;
// The warning frame's own tag, so that a stale frame is found and removed with the bridge.
constexpr int kWarningFrameTag = 2061;
}  // namespace

// ------------------------------------------------------------------ intro panel

void MainLayer::showTipPop() {
    showPopup(true, false);
    engine::log("MainLayer::dateT == %lld, localT == %d, subT == %f", HostBridge::netDate(),
                static_cast<int>(engine::Clock::nowSeconds()), static_cast<double>(HostBridge::netElapsed()));
    showStartLayer();
}

void MainLayer::showStartLayer() {
    removeChildByTag(ActivitySession::kPanelTag);
    if (startLayer* panel = startLayer::create()) addChild(panel, ActivitySession::kPanelTag, ActivitySession::kPanelTag);
}

void MainLayer::openActivityIntro() {
    // A host that asked the game to wait (code 384) opens the panel only once it knows the
    // time; the indicator stays up meanwhile, at most a few seconds.
    if (!HostBridge::isWaitingNeeded() || HostBridge::hasNetDate()) {
        showTipPop();
        return;
    }
    showPopup(true, false);
    removeChildByTag(ActivitySession::kWaitingTag);
    auto* waiting = engine::LabelBMFont::create(ResourcePath::G2U(textForKey("AttendanceBook4")),
                                                ResourcePath::makeFntPath("wb.fnt"));
    if (waiting) {
        waiting->setPosition(320, 480);
        waiting->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(0.5f, 120), engine::FadeTo::create(0.5f, 255), nullptr)));
        addChild(waiting, ActivitySession::kWaitingTag, ActivitySession::kWaitingTag);
    }
    activity_.setWaitingNetTime(true);
    HostBridge::getNetTime();
    auto waited = std::make_shared<float>(0.f);
    schedule(
        [this, waited](float dt) {
            *waited += dt;
            if (!activity_.isWaitingNetTime()) {
                unschedule(kWaitKey);
                return;
            }
            if (HostBridge::hasNetDate() || *waited >= kNetTimeWaitLimit) {
                unschedule(kWaitKey);
                getNetTimeCallBack();
            }
        },
        0.f, kWaitKey);
}

void MainLayer::showActivityLabels() {
    if (auto* label = hud_.stageLabel()) label->setVisible(false);
    if (auto* label = hud_.targetLabel()) label->setVisible(false);
    showHighScore(false);
    if (auto* label = hud_.actModeLabel()) label->setVisible(true);
}

// ------------------------------------------------------------------ play screen

void MainLayer::showBridge() {
    startActClock();
    removeChildByTag(kWarningFrameTag);
    if (DrawLayer* frame = DrawLayer::create()) {
        frame->setVisible(false);
        addChild(frame, kWarningFrameZ, kWarningFrameTag);
        activity_.setWarningFrame(frame);
    }
    layoutTimedProps(true);
    updatePoint();
}

void MainLayer::removeBridge() {
    removeChildByTag(kBridgeTag);
    if (engine::Node* frame = activity_.warningFrame()) frame->removeFromParentAndCleanup(true);
    activity_.setWarningFrame(nullptr);
    layoutTimedProps(false);
    for (int tag = 6; tag <= 9; ++tag) removeChildByTag(tag);
}

void MainLayer::layoutTimedProps(bool timed) {
    engine::MenuItemSprite* addTime = propBar_.button(PROP_ADDTIME);
    engine::MenuItemSprite* brush = propBar_.button(PROP_PENCIL);
    engine::MenuItemSprite* hammer = propBar_.button(PROP_HAMMER);
    engine::MenuItemSprite* shuffle = propBar_.button(PROP_SHUFFLE);
    if (addTime) addTime->setVisible(timed);
    if (brush) brush->setVisible(!timed);
    if (timed) {
        // Above the board: the centre of a row 10, raised by 11 scaled units.
        const float y = originBlockPositionAtRow(kBoardSize, 0).y + 11.f * Block::s_scale.height;
        if (addTime) addTime->setPosition(458.f, y);
        if (hammer) hammer->setPosition(594.f, y);
        if (shuffle) shuffle->setPosition(524.f, y);
    } else {
        if (hammer) hammer->setPosition(594.f, 832.f);
        if (shuffle) shuffle->setPosition(524.f, 832.f);
    }
}

// ------------------------------------------------------------------ the clock

void MainLayer::startActClock() {
    schedule([this](float dt) { updateMove(dt); }, 1.0f, kClockKey);
    activity_.setClockRunning(true);
    activity_.setClockPaused(false);
}

void MainLayer::stopActClock() {
    unschedule(kClockKey);
    activity_.setClockRunning(false);
    activity_.setClockPaused(false);
}

void MainLayer::pause_act() {
    // Only a running clock is paused, so a resume never starts one that had ended.
    if (!activity_.isClockRunning()) return;
    unschedule(kClockKey);
    activity_.setClockRunning(false);
    activity_.setClockPaused(true);
    auto* actions = engine::Director::getInstance()->getActionManager();
    if (engine::Node* frame = activity_.warningFrame()) actions->pauseTarget(frame);
    if (engine::Node* label = hud_.actModeLabel()) actions->pauseTarget(label);
}

void MainLayer::resume_act() {
    if (!activity_.isClockPaused()) return;
    auto* actions = engine::Director::getInstance()->getActionManager();
    if (engine::Node* frame = activity_.warningFrame()) actions->resumeTarget(frame);
    if (engine::Node* label = hud_.actModeLabel()) actions->resumeTarget(label);
    startActClock();
}

void MainLayer::continueActmode() {
    activity_.setTimeLeft(activity_.timeLeft() + 6);
    updateMove(1.0f);
    startActClock();
}

// The mode's clock, once a second while the mode runs.
void MainLayer::updateMove(float) {
    const int actTime = activity_.timeLeft() > 0 ? activity_.timeLeft() - 1 : 0;
    activity_.setTimeLeft(actTime);
    if (GameTrace::enabled()) {
        Json::Value f;
        f["seconds"] = actTime;
        GameTrace::emit("acttime", f);
    }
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
            if (actModeLabel) {
                actModeLabel->stopAllActions();
                actModeLabel->setVisible(true);  // a blink stopped half-way may have hidden it
            }
        }
    }
    if (actTime > 0) return;
    stopActClock();
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    const int level = engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    if (level <= 9 && progress_.score() < getlvScore(level)) {
        if (engine::Node* frame = activity_.warningFrame()) {
            frame->stopAllActions();
            frame->setVisible(false);
        }
        if (actModeLabel) {
            actModeLabel->stopAllActions();
            actModeLabel->setVisible(true);
        }
        showLifeLayer(getAddTimePrice(false), 2);
    } else {
        endCurActmode();
    }
}

void MainLayer::endCurActmode() {
    stopActClock();
    if (engine::Node* warningFrame = activity_.warningFrame()) warningFrame->removeFromParentAndCleanup(true);
    activity_.setWarningFrame(nullptr);
    if (engine::LabelBMFont* actModeLabel = hud_.actModeLabel()) {
        actModeLabel->stopAllActions();
        actModeLabel->setScale(1.0f);
        actModeLabel->setVisible(true);
    }
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    changeState(kStateResult);
}
