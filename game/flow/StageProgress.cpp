// Stage set-up, the stage's starting score, the HUD score counter, the high score and the
// stage-clear badge.
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/Base64.h"
#include "game/persistence/SettingsKeys.h"

using namespace engine;

void MainLayer::initStage() {
    if (resumed) {
        resumed = false;
    } else if (bonusStage != 1) {
        stage += 1;
    }
    stageClearShown = false;
    boardBusy = true;
    clear();
    updateScore();
    initStageLabels();
}

void MainLayer::initStageLabels() {
    if (stageLabel) {
        stageLabel->setString(formatKey("MainLayerStr37", stage + 1));
        stageLabel->setScale(0.9f);
    }
    std::string target = formatKey("MainLayerStr38", getClearScore());
    if (actMode) {
        const int level = UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
        if (actModeLabel) actModeLabel->setString(formatKey("MainLayerStr38_act", actTime));
        target = level == 10 ? textForKey("MainLayerStr38_max") : formatKey("MainLayerStr38", getlvScore(level));
    } else if (actModeLabel) {
        actModeLabel->setVisible(false);
    }
    if (targetLabel) targetLabel->setString(target);
}

void MainLayer::resetGame() {
    engine::log("MainLayer::resetGame");
    score = 0;
    stage = -1;
    displayScore = 0;
    updateScore();
    clear();
    removeStageClearBadge();
}

void MainLayer::clear() {
    for (int i = 0; i < kBoardCells; ++i) {
        if (Block* block = blockGrid[i]) {
            block->removeFromParentAndCleanup(true);
            blockGrid[i] = nullptr;
        }
    }
}

void MainLayer::saveStage() {
    engine::log("MainLayer::saveStage:stage=%d, score=%d", stage, score);
    scoreOnBegin = score;
    saveData2();
}

void MainLayer::resetStage() {
    loadData2();
    engine::log("MainLayer::resetStage:stage=%d score=%d", stage, scoreOnBegin);
    score = scoreOnBegin;
}

void MainLayer::loadData2() {
    scoreOnBegin = UserDefault::getInstance()->getIntegerForKey(keys::scoreOnBegin(actMode ? 1 : 0), 0);
}

void MainLayer::saveData2() {
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey(keys::scoreOnBegin(actMode ? 1 : 0), scoreOnBegin);
    store->flush();
}

void MainLayer::updateScore() {
    const int s = score;
    double d = displayScore;
    int shown;
    if (s == 0) {
        d = 0;
        shown = 0;
    } else {
        // The counter closes 4 % of the gap per frame, at least 0.05, and snaps when close.
        const float e = static_cast<float>((s - d) * 0.04);
        if (std::fabs(e) >= 0.05f) {
            d += e;
        } else if (e > 0) {
            d += 0.05;
        } else {
            d -= 0.05;
        }
        if (std::fabs(s - d) < 0.1) d = s;
        shown = static_cast<int>(d);
    }
    displayScore = d;
    if (d > hiScore && hiScoreEnabled && bonusStage == 0) {
        hiScore = shown;
        if (hiScoreLabel) hiScoreLabel->setString(formatKey("MainLayerStr34", hiScore));
    }
    if (scoreLabel && lastShownScore != shown) {
        lastShownScore = shown;
        scoreLabel->setString(stringFormat("%d", shown));
    }
}

void MainLayer::saveHiScore(int value) {
    if (!hiScoreEnabled) return;
    const std::string digits = stringFormat("%d", value);
    const std::string text = Base64SaveData(reinterpret_cast<const unsigned char*>(digits.data()),
                                            static_cast<unsigned>(digits.size()));
    FileUtils::getInstance()->writeStringToFile("hiscore.txt", text);
}

void MainLayer::showHighScore(bool flag) {
    if (hiScoreHolder) hiScoreHolder->setVisible(flag);
    if (hiScoreLabel) hiScoreLabel->setVisible(flag);
}

void MainLayer::goToGamePlay() { showHighScore(false); }

void MainLayer::displayStageClear() {
    stageClearShown = true;
    if (bonusStage == 0 && !actMode && targetLabel) targetLabel->runAction(Blink::create(4.0f, 12));
    for (int i = 0; i < 5; ++i) {
        Sprite* badge = Sprite::create(ResourcePath::makeImagePath("stage_clear.png"));
        if (!badge) continue;
        badge->setPosition(320, 440);
        badge->setScale(3);
        badge->setVisible(false);
        if (i >= 2) badge->setOpacity(80);
        FiniteTimeAction* fly = Spawn::create(EaseOut::create(MoveTo::create(1.0f, Vec2(560, 750)), 0.3f),
                                              ScaleTo::create(0.12f, 0.25f), nullptr);
        if (i == 0) {
            badge->runAction(Sequence::create(DelayTime::create(0.06f * i), Show::create(), ScaleTo::create(0.15f, 0.8f),
                                              DelayTime::create(0.5f), fly, nullptr));
        } else {
            // The trailing copies make the comet tail and go away.
            badge->runAction(Sequence::create(DelayTime::create(0.06f * i), Show::create(), ScaleTo::create(0.15f, 0.8f),
                                              DelayTime::create(0.5f), fly, RemoveSelf::create(), nullptr));
        }
        addChild(badge, 2, kStageClearTag);
    }
    SoundManager::sharedManager()->playSound(8);
}

void MainLayer::removeStageClearBadge() {
    while (Node* badge = getChildByTag(kStageClearTag)) badge->removeFromParentAndCleanup(true);
}
