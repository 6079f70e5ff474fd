// The run's stage flow: a stage's set-up and labels, the score counter and the high score,
// the stage-clear badge, the way back to the menu and the play state's interstitial timer.
#include "game/flow/StageFlow.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/persistence/SaveFiles.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/StateMachine.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/ui/Panels.h"
#include "game/persistence/SettingsKeys.h"

using namespace engine;

void StageFlow::initStage() {
    // The resumed flag is used up here: a resumed game keeps its stage number once, and the next
    // call counts on as usual. Bonus kind 1 also keeps the number. After resetGame the stage is
    // -1, so the first call of a new game makes it 0.
    if (layer_.flags().isResumed()) {
        layer_.flags().setResumed(false);
    } else if (layer_.bonus().kind() != 1) {
        layer_.progress().setStage(layer_.progress().stage() + 1);
    }
    layer_.flags().setStageClearShown(false);
    layer_.flags().setBoardBusy(true);
    clear();
    updateScore();
    initStageLabels();
}

void StageFlow::initStageLabels() {
    if (auto* stageLabel = layer_.hud().stageLabel()) {
        // Stages count from 0 inside and from 1 on the label, so stage 0 reads as 1.
        stageLabel->setString(formatKey("MainLayerStr37", layer_.progress().stage() + 1));
        panels::fitWidth(stageLabel, Hud::kStageLabelWidth, 0.9f);
    }
    std::string target = formatKey("MainLayerStr38", layer_.boardView().getClearScore());
    auto* actModeLabel = layer_.hud().actModeLabel();
    if (layer_.activity().isActive()) {
        const int level = UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
        if (actModeLabel) actModeLabel->setString(formatKey("MainLayerStr38_act", layer_.activity().timeLeft()));
        // In an activity game this replaces the board's clear score set above; level 10 has no
        // further score to reach and gets its own text.
        target = level == 10 ? textForKey("MainLayerStr38_max") : formatKey("MainLayerStr38", ActivityRank::getlvScore(level));
    } else if (actModeLabel) {
        actModeLabel->setVisible(false);
    }
    if (auto* targetLabel = layer_.hud().targetLabel()) {
        targetLabel->setString(target);
        panels::fitWidth(targetLabel, Hud::kTargetLabelWidth, 1.2f);
    }
}

void StageFlow::resetGame() {
    engine::log("MainLayer::resetGame");
    // The best score is noted before the run's values are wiped, so it is the high score as it
    // stood when the new run began.
    layer_.progress().setBestAtStart(layer_.progress().hiScore());
    layer_.progress().setScore(0);
    layer_.progress().setStage(-1);
    layer_.progress().setDisplayScore(0);
    // With the score already 0, updateScore takes its zero branch and the counter drops to 0 at
    // once instead of running down.
    updateScore();
    clear();
    removeStageClearBadge();
}

void StageFlow::clear() { layer_.boardView().clearBoard(); }

void StageFlow::saveStage() {
    engine::log("MainLayer::saveStage:stage=%d, score=%d", layer_.progress().stage(), layer_.progress().score());
    // The score at this point becomes the one resetStage goes back to; it is stored on disk, so it
    // outlives the process.
    layer_.progress().setScoreOnBegin(layer_.progress().score());
    saveData2();
}

void StageFlow::resetStage() {
    // The stored value must be read before it is copied into the score. Only the score goes back;
    // the stage number and the board are not touched.
    loadData2();
    engine::log("MainLayer::resetStage:stage=%d score=%d", layer_.progress().stage(), layer_.progress().scoreOnBegin());
    layer_.progress().setScore(layer_.progress().scoreOnBegin());
}

void StageFlow::loadData2() {
    // Activity and normal games keep their begin scores under separate keys, so isActive must be
    // the same here as when saveData2 wrote. A missing key gives 0.
    layer_.progress().setScoreOnBegin(
        UserDefault::getInstance()->getIntegerForKey(keys::scoreOnBegin(layer_.activity().isActive() ? 1 : 0), 0));
}

void StageFlow::saveData2() {
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey(keys::scoreOnBegin(layer_.activity().isActive() ? 1 : 0), layer_.progress().scoreOnBegin());
    store->flush();
}

void StageFlow::updateScore() {
    const int s = layer_.progress().score();
    double d = layer_.progress().displayScore();
    int shown;
    if (s == 0) {
        d = 0;
        shown = 0;
    } else {
        // The counter closes 4 % of the gap per frame, at least 0.05, and snaps when close.
        const float e = static_cast<float>((s - d) * 0.04);
        // From 0 towards 100 the first step is 4, the next 3.84, giving 7.84. Below a gap of 1.25
        // the share would fall under 0.05, so fixed steps of 0.05 take over and the counter still
        // arrives.
        if (std::fabs(e) >= 0.05f) {
            d += e;
        } else if (e > 0) {
            d += 0.05;
        } else {
            d -= 0.05;
        }
        // The snap also holds a counter that has arrived: with no gap the last branch takes off
        // 0.05, and this line puts it back.
        if (std::fabs(s - d) < 0.1) d = s;
        shown = static_cast<int>(d);
    }
    layer_.progress().setDisplayScore(d);
    // The high score follows the running counter, not the score itself, so it lags behind until
    // the counter has caught up. Bonus stages of any kind leave it alone.
    if (d > layer_.progress().hiScore() && layer_.progress().isHiScoreEnabled() && layer_.bonus().kind() == 0) {
        layer_.progress().setHiScore(shown);
        if (auto* label = layer_.hud().hiScoreLabel()) label->setString(formatKey("MainLayerStr34", layer_.progress().hiScore()));
    }
    layer_.hud().showScore(shown);
}

void StageFlow::saveHiScore(int value) {
    if (!layer_.progress().isHiScoreEnabled()) return;
    save::writeHiScoreFile(value);
}

void StageFlow::showHighScore(bool flag) {
    if (auto* holder = layer_.hud().hiScoreHolder()) holder->setVisible(flag);
    if (auto* label = layer_.hud().hiScoreLabel()) label->setVisible(flag);
}

void StageFlow::goToGamePlay() { showHighScore(false); }

void StageFlow::displayStageClear() {
    layer_.flags().setStageClearShown(true);
    if (layer_.bonus().kind() == 0 && !layer_.activity().isActive() && layer_.hud().targetLabel()) {
        layer_.hud().targetLabel()->runAction(Blink::create(4.0f, 12));
    }
    // Five copies fly the same path, each starting 0.06 s after the one before, so the last starts
    // at 0.24 s. The first two are opaque, the other three faint.
    for (int i = 0; i < 5; ++i) {
        Sprite* badge = Sprite::create(ResourcePath::makeImagePath("stage_clear.png"));
        if (!badge) continue;
        badge->setPosition(320, 440);
        badge->setScale(3);
        badge->setVisible(false);
        if (i >= 2) badge->setOpacity(80);
        FiniteTimeAction* fly = Spawn::create(EaseOut::create(MoveTo::create(1.0f, Vec2(560, 750)), 0.3f),
                                              ScaleTo::create(0.12f, 0.25f), nullptr);
        // The first copy has no RemoveSelf: it stays in the corner as the badge until
        // removeStageClearBadge takes it away.
        if (i == 0) {
            badge->runAction(Sequence::create(DelayTime::create(0.06f * float(i)), Show::create(), ScaleTo::create(0.15f, 0.8f),
                                              DelayTime::create(0.5f), fly, nullptr));
        } else {
            // The trailing copies make the comet tail and go away.
            badge->runAction(Sequence::create(DelayTime::create(0.06f * float(i)), Show::create(), ScaleTo::create(0.15f, 0.8f),
                                              DelayTime::create(0.5f), fly, RemoveSelf::create(), nullptr));
        }
        // The copies share one tag, which is why removeStageClearBadge loops until no child with
        // it is left.
        layer_.addChild(badge, 2, Hud::kStageClearTag);
    }
    SoundManager::sharedManager()->playSound(8);
}

void StageFlow::removeStageClearBadge() {
    while (Node* badge = layer_.getChildByTag(Hud::kStageClearTag)) badge->removeFromParentAndCleanup(true);
}

void StageFlow::backLogic() {
    // Saving comes first because resetGame sets the score to 0 and the stage to -1; after it there
    // would be no run left to save.
    layer_.gameSaver().saveGame();
    resetGame();
    backToMainMenu();
    layer_.changeState(kStateMenu);
}

void StageFlow::backToMainMenu() {
    layer_.removeChildByTag(BoardView::kCloudTag);
    showHighScore(true);
    layer_.progression().setIndicatorOnTop(true);
    layer_.propController().hammer().endHammer();
    if (Node* menu = layer_.getChildByTag(PropBar::kMenuTag)) menu->setVisible(false);
    BeginCP(false);
    // This has to be asked before setActive(false) below, or the activity's bridge and clock would
    // never be taken down.
    if (layer_.activity().isActive()) {
        layer_.activityMode().removeBridge();
        layer_.activityMode().clock().stopActClock();
        HostBridge::trackEvent("溶洞试炼返回游戏主界面");
    }
    layer_.activity().setActive(false);
    showNormalGameLabels();
    layer_.progression().showIndicator(true);
    layer_.hud().setSkin();
    layer_.bonusStage().stopBonus(false);
}

void StageFlow::showNormalGameLabels() {
    if (auto* label = layer_.hud().stageLabel()) label->setVisible(true);
    if (auto* label = layer_.hud().hiScoreLabel()) label->setVisible(true);
    if (auto* label = layer_.hud().targetLabel()) label->setVisible(true);
    if (auto* label = layer_.hud().actModeLabel()) label->setVisible(false);
}

void StageFlow::BeginCP(bool on) {
    if (!on) {
        engine::log("cp_stop_ShowInterstitial");
        // Timer and unscheduling share the key "handleCP"; a different spelling in one place would
        // leave the timer running.
        layer_.unschedule("handleCP");
        return;
    }
    if (layer_.getCurStateId() != kStatePlay) return;
    engine::log("cp_start_ShowInterstitial");
    // Dropping a running timer first makes the wait start over at the full 60 seconds.
    layer_.unschedule("handleCP");
    layer_.schedule([this](float) { handleCP(); }, 60.0f, "handleCP");
}

void StageFlow::handleCP() {
    // The timer may fire after play has been left; then nothing is shown and the timer is not
    // started anew.
    if (layer_.getCurStateId() != kStatePlay) return;
    engine::log("cp_ShowInterstitial");
    PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
    // Starting over here counts the next 60 seconds from this showing.
    BeginCP(true);
}

void StageFlow::loadHiScore() {
    // A damaged or unreadable file has been kept aside by now and counts as none.
    int hiScore = 0;
    if (save::readHiScoreFile(hiScore)) {
        layer_.progress().setHiScore(hiScore);
    } else {
        // The value is set in memory first, so 1000 holds for this run even if saveHiScore writes
        // nothing because the high score is disabled.
        layer_.progress().setHiScore(1000);
        saveHiScore(1000);
    }
}

