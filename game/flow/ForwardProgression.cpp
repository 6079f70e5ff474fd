// The play layer's progression operations, each handed to the Progression it owns
// (game/progression/Progression.h) so that earlier callers keep working.
#include "game/flow/MainLayer.h"
#include "game/progression/LevelUpAward.h"
#include "game/progression/Progression.h"

// Passes progression calls made on the play layer through progression_, returning whatever comes
// back and keeping no state or check of its own. The pointer is dereferenced directly, so the
// Progression has to exist before the first of these calls. This assertion stops the build if the
// two tag values drift apart, since a lookup by one would miss a node added under the other.
static_assert(MainLayer::kLevelUpDialogTag == LevelUpAward::kTag, "one tag for the level-up dialog");

void MainLayer::createLevelIndicator() { progression_->createLevelIndicator(); }
void MainLayer::setIndicatorOnTop(bool onTop) { progression_->setIndicatorOnTop(onTop); }
void MainLayer::showIndicator(bool show) { progression_->showIndicator(show); }
void MainLayer::createDailyLoginRecorder() { progression_->createDailyLoginRecorder(); }
bool MainLayer::showDailyLoginIfNewDay() { return progression_->showDailyLoginIfNewDay(); }
void MainLayer::createLevelUpAwardController() { progression_->createLevelUpAwardController(); }
void MainLayer::showAttendanceBook() { progression_->showAttendanceBook(); }
void MainLayer::setActiveTaskReady(int type) { progression_->setActiveTaskReady(type); }
bool MainLayer::activeTaskHasReward() const { return progression_->activeTaskHasReward(); }
void MainLayer::superWithActive() { progression_->superWithActive(); }
// The dialog's two calls go one object deeper, to the LevelUpAward that the Progression hands out.
void MainLayer::ShowLevelUpAwardDial() { progression_->levelUpAward().ShowLevelUpAwardDial(); }
void MainLayer::ShowLevelUpAwardDialOnClick(engine::Ref* sender) { progression_->levelUpAward().ShowLevelUpAwardDialOnClick(sender); }
const LevelListeners& MainLayer::levelListeners() const { return progression_->levelListeners(); }
