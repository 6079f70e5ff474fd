// Entering and leaving the bonus stage. The bonus stage's board and goal display come with
// the bonus-stage work; the event data that would name a bonus gift are not available yet
// (Lottery::getBonusGift never names one), so startBonus is only reached by a resumed
// record, which it declines. The stage's state is the layer's BonusRound
// (game/bonus/BonusRound.h).
#include "engine/base/Log.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"

void MainLayer::startBonus(bool resumedRecord) {
    engine::log("bonus stage (%s): not available in this build", resumedRecord ? "resumed" : "new");
    bonus_.setKind(0);
}

void MainLayer::stopBonus(bool removeRecord) {
    if (bonus_.kind() == 0) return;
    progress_.setScore(bonus_.scoreBeforeBonus());
    bonus_.setKind(0);
    progress_.setDisplayScore(bonus_.scoreBeforeBonus());
    if (auto* label = hud_.stageLabel()) label->setVisible(true);
    if (auto* label = hud_.targetLabel()) label->setVisible(true);
    bonus_.goals().clear();
    if (removeRecord) removeSavedBonusGame();
    bonus_.removeGoalLabels();
    SoundManager::sharedManager()->stopBGM();
}
