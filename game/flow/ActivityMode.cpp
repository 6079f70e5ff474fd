// The play layer's entries into the activity mode (the 40-second mode) and its intro
// panel. The mode's clock, bridge frame, result panel and intro panel come with the
// activity-mode work; until then the menu's activity-mode button says so and the mode is
// never entered, so the entries below that only act inside the mode do nothing.
#include "engine/base/Log.h"
#include "game/flow/MainLayer.h"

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
    engine::log("MainLayer::dateT == %d, localT == %d, subT == %f", dateT, 0, static_cast<double>(netElapsed));
    showMsg("活动模式即将开放");
}

void MainLayer::showStartLayer() { showTipPop(); }
