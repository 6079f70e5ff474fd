// The play layer's entries into the progression panels: level indicator, daily login,
// attendance book and daily tasks. Those panels come with the progression work; until
// then the entries keep the game running without them (no indicator is drawn, no daily
// reward is offered, the sign-in and task buttons say the panel is not available).
#include "engine/base/Log.h"
#include "game/flow/MainLayer.h"

void MainLayer::createLevelIndicator() {}
void MainLayer::setIndicatorOnTop(bool) {}
void MainLayer::showIndicator(bool) {}
void MainLayer::createDailyLoginRecorder() {}
bool MainLayer::showDailyLoginIfNewDay() { return false; }
void MainLayer::createLevelUpAwardController() {}
void MainLayer::showAttendanceBook() { showMsg("签到功能即将开放"); }
void MainLayer::setActiveTaskReady(int type) { engine::log("daily task %d: not available in this build", type); }
bool MainLayer::activeTaskHasReward() const { return false; }
void MainLayer::superWithActive() { showMsg("每日任务即将开放"); }
