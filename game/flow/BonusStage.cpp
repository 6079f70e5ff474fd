// Entering and leaving the bonus stage. The bonus stage's board and goal display come with
// the bonus-stage work; the event data that would name a bonus gift are not available yet
// (Lottery::getBonusGift never names one), so startBonus is only reached by a resumed
// record, which it declines.
#include "engine/base/Log.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"

void MainLayer::startBonus(bool resumedRecord) {
    engine::log("bonus stage (%s): not available in this build", resumedRecord ? "resumed" : "new");
    bonusStage = 0;
}

void MainLayer::stopBonus(bool removeRecord) {
    if (bonusStage == 0) return;
    score = scoreBeforeBonus;
    bonusStage = 0;
    displayScore = scoreBeforeBonus;
    if (stageLabel) stageLabel->setVisible(true);
    if (targetLabel) targetLabel->setVisible(true);
    bonusData.clear();
    if (removeRecord) removeSavedBonusGame();
    for (auto*& label : bonusGoalLabels) {
        if (label) label->removeFromParentAndCleanup(true);
        label = nullptr;
    }
    SoundManager::sharedManager()->stopBGM();
}
