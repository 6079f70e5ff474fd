// Stage set-up, the stage's starting score, the HUD score counter, the high score and the
// stage-clear badge.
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
#include "game/ui/Panels.h"
#include "game/persistence/SettingsKeys.h"

using namespace engine;

// The resumed flag is used up here, so only the first stage after a load keeps its number. Bonus
// kind 1 keeps it too. Otherwise the number rises by one, which turns the -1 left by resetGame
// into stage 0, shown to the player as 1.
void MainLayer::initStage() {
    if (flags_.isResumed()) {
        flags_.setResumed(false);
    } else if (bonus_.kind() != 1) {
        progress_.setStage(progress_.stage() + 1);
    }
    flags_.setStageClearShown(false);
    flags_.setBoardBusy(true);
    clear();
    updateScore();
    initStageLabels();
}

void MainLayer::initStageLabels() {
    if (auto* stageLabel = hud_.stageLabel()) {
        stageLabel->setString(formatKey("MainLayerStr37", progress_.stage() + 1));
        panels::fitWidth(stageLabel, Hud::kStageLabelWidth, 0.9f);
    }
    std::string target = formatKey("MainLayerStr38", getClearScore());
    auto* actModeLabel = hud_.actModeLabel();
    if (activity_.isActive()) {
        const int level = UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
        if (actModeLabel) actModeLabel->setString(formatKey("MainLayerStr38_act", activity_.timeLeft()));
        // In an activity the target comes from the stored level instead of getClearScore(), and
        // level 10 shows a fixed text in place of a score.
        target = level == 10 ? textForKey("MainLayerStr38_max") : formatKey("MainLayerStr38", getlvScore(level));
    } else if (actModeLabel) {
        actModeLabel->setVisible(false);
    }
    if (auto* targetLabel = hud_.targetLabel()) {
        targetLabel->setString(target);
        panels::fitWidth(targetLabel, Hud::kTargetLabelWidth, 1.2f);
    }
}

// The score must be zero before updateScore runs, because a zero score sets the counter to 0 at
// once instead of letting it count down.
void MainLayer::resetGame() {
    engine::log("MainLayer::resetGame");
    progress_.setBestAtStart(progress_.hiScore());
    progress_.setScore(0);
    progress_.setStage(-1);
    progress_.setDisplayScore(0);
    updateScore();
    clear();
    removeStageClearBadge();
}

void MainLayer::clear() { clearBoard(); }

// Stores the score the stage begins with, so that resetStage can bring it back for another try.
// The stage number is only logged, not stored by this pair.
void MainLayer::saveStage() {
    engine::log("MainLayer::saveStage:stage=%d, score=%d", progress_.stage(), progress_.score());
    progress_.setScoreOnBegin(progress_.score());
    saveData2();
}

void MainLayer::resetStage() {
    loadData2();
    engine::log("MainLayer::resetStage:stage=%d score=%d", progress_.stage(), progress_.scoreOnBegin());
    progress_.setScore(progress_.scoreOnBegin());
}

// The key depends on whether an activity is active. Loading and saving must choose it alike, or
// resetStage would restore a score that saveStage did not write.
void MainLayer::loadData2() {
    progress_.setScoreOnBegin(
        UserDefault::getInstance()->getIntegerForKey(keys::scoreOnBegin(activity_.isActive() ? 1 : 0), 0));
}

void MainLayer::saveData2() {
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey(keys::scoreOnBegin(activity_.isActive() ? 1 : 0), progress_.scoreOnBegin());
    store->flush();
}

void MainLayer::updateScore() {
    const int s = progress_.score();
    double d = progress_.displayScore();
    int shown;
    if (s == 0) {
        d = 0;
        shown = 0;
    } else {
        // The counter closes 4 % of the gap per frame, at least 0.05, and snaps when close.
        const float e = static_cast<float>((s - d) * 0.04);
        // With score 1000 and the counter at 0, the first call adds 40 and the second 38.4, so 78
        // is shown. Once the gap is under 1.25, the step is a fixed 0.05.
        if (std::fabs(e) >= 0.05f) {
            d += e;
        } else if (e > 0) {
            d += 0.05;
        } else {
            // A counter that has already arrived has e == 0 and also comes here. It loses 0.05,
            // and the snap below restores it in the same call, so the snap distance must stay
            // larger than this step.
            d -= 0.05;
        }
        if (std::fabs(s - d) < 0.1) d = s;
        shown = static_cast<int>(d);
    }
    progress_.setDisplayScore(d);
    // The high score follows the visible counter, not the real score, so it lags while the counter
    // is still climbing. saveOnQuit therefore compares the real score itself.
    if (d > progress_.hiScore() && progress_.isHiScoreEnabled() && bonus_.kind() == 0) {
        progress_.setHiScore(shown);
        if (auto* label = hud_.hiScoreLabel()) label->setString(formatKey("MainLayerStr34", progress_.hiScore()));
    }
    hud_.showScore(shown);
}

void MainLayer::saveHiScore(int value) {
    if (!progress_.isHiScoreEnabled()) return;
    save::writeHiScoreFile(value);
}

void MainLayer::showHighScore(bool flag) {
    if (auto* holder = hud_.hiScoreHolder()) holder->setVisible(flag);
    if (auto* label = hud_.hiScoreLabel()) label->setVisible(flag);
}

void MainLayer::goToGamePlay() { showHighScore(false); }

void MainLayer::displayStageClear() {
    flags_.setStageClearShown(true);
    if (bonus_.kind() == 0 && !activity_.isActive() && hud_.targetLabel()) {
        hud_.targetLabel()->runAction(Blink::create(4.0f, 12));
    }
    // Copy i starts 0.06 * i seconds late, so the last one trails by 0.24 s. Copy 0 has no
    // RemoveSelf and stays as the lasting badge until removeStageClearBadge takes it away.
    for (int i = 0; i < 5; ++i) {
        Sprite* badge = Sprite::create(ResourcePath::makeImagePath("stage_clear.png"));
        if (!badge) continue;
        badge->setPosition(320, 440);
        badge->setScale(3);
        badge->setVisible(false);
        if (i >= 2) badge->setOpacity(80);
        // The shrinking ends after 0.12 s while the move goes on for a full second, so the badge
        // flies most of the way at its small size.
        FiniteTimeAction* fly = Spawn::create(EaseOut::create(MoveTo::create(1.0f, Vec2(560, 750)), 0.3f),
                                              ScaleTo::create(0.12f, 0.25f), nullptr);
        if (i == 0) {
            badge->runAction(Sequence::create(DelayTime::create(0.06f * float(i)), Show::create(), ScaleTo::create(0.15f, 0.8f),
                                              DelayTime::create(0.5f), fly, nullptr));
        } else {
            // The trailing copies make the comet tail and go away.
            badge->runAction(Sequence::create(DelayTime::create(0.06f * float(i)), Show::create(), ScaleTo::create(0.15f, 0.8f),
                                              DelayTime::create(0.5f), fly, RemoveSelf::create(), nullptr));
        }
        addChild(badge, 2, Hud::kStageClearTag);
    }
    SoundManager::sharedManager()->playSound(8);
}

// All five copies share one tag and each lookup yields a single node, hence the loop. It also
// takes away copies still in flight.
void MainLayer::removeStageClearBadge() {
    while (Node* badge = getChildByTag(Hud::kStageClearTag)) badge->removeFromParentAndCleanup(true);
}
