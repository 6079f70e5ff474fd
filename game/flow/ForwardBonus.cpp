// The play layer's bonus-stage operations, each handed to the bonus stage's object
// (game/bonus/BonusStage.h) so that callers elsewhere keep their old names for now.
#include "game/bonus/BonusStage.h"
#include "game/flow/MainLayer.h"

BonusRound::Goals MainLayer::drawBonusGoals() { return BonusStage::drawBonusGoals(); }
void MainLayer::startBonus(bool resumed) { bonusStage_->startBonus(resumed); }
void MainLayer::stopBonus(bool removeRecord) { bonusStage_->stopBonus(removeRecord); }
void MainLayer::refreshBonusGoalLabels() { bonusStage_->refreshBonusGoalLabels(); }
void MainLayer::popNewYearGift() { bonusStage_->gift().popNewYearGift(); }
void MainLayer::popNewYearGiftDone() { bonusStage_->gift().popNewYearGiftDone(); }
void MainLayer::showBonusGiftAnim() { bonusStage_->gift().showBonusGiftAnim(); }
void MainLayer::openNewYearGift() { bonusStage_->gift().openNewYearGift(); }
void MainLayer::closeBonusGiftClicked(engine::Ref* sender) { bonusStage_->gift().closeBonusGiftClicked(sender); }
void MainLayer::addGift(engine::Node* node) { bonusStage_->gift().addGift(node); }
