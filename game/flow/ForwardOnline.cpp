// The play layer's online operations, kept by name while callers move to the online events
// (game/online/OnlineEvents.h): each forwards to the part that now does it.
#include "game/flow/MainLayer.h"

void MainLayer::showLuckyDraw() { onlineEvents_->dialogs().showLuckyDraw(); }
void MainLayer::showSlotLayer(const Solts::SoltsData& data, int stage) { onlineEvents_->dialogs().showSlotLayer(data, stage); }
void MainLayer::showLotteryDialog(int type) { onlineEvents_->dialogs().showLotteryDialog(type); }
void MainLayer::showChallengePanel() { onlineEvents_->challengePanels().showChallengePanel(); }
void MainLayer::showChallengeFinishedPanel() { onlineEvents_->challengePanels().showChallengeFinishedPanel(); }
void MainLayer::OnChallengePanelClicked(engine::Ref* sender) { onlineEvents_->challengePanels().OnChallengePanelClicked(sender); }
bool MainLayer::isChallengePanelOpen() const { return onlineEvents_->challengePanels().isChallengePanelOpen(); }
void MainLayer::payChallengeAward(int award) { onlineEvents_->challengePanels().payChallengeAward(award); }
void MainLayer::applyRemoteConfiguration() { onlineEvents_->applyRemoteConfiguration(); }
