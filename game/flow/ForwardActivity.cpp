// The play layer's activity-mode operations, each handed to the activity mode's object
// (game/activity/ActivityMode.h) so that callers elsewhere keep their old names for now.
#include "game/activity/ActivityMode.h"
#include "game/flow/MainLayer.h"

// Passes the layer's activity calls on through activityMode_: points go to rank(), timing to
// clock(), the end of a round to result() and the opening dialogs to intro(), while the bridge,
// timed props and labels go to the mode itself. Arguments and results pass unchanged.
// activityMode_ must be set before these calls; getlvScore and getLvRward ask a class instead and
// work without it.
int MainLayer::getParamK() const { return activityMode_->rank().getParamK(); }
// Asked of the class, so it needs no activity object and cannot depend on the state that one
// holds.
int MainLayer::getlvScore(int level) { return ActivityRank::getlvScore(level); }
void MainLayer::updatePoint() { activityMode_->rank().updatePoint(); }
void MainLayer::updateMove(float dt) { activityMode_->clock().updateMove(dt); }
void MainLayer::endCurActmode() { activityMode_->clock().endCurActmode(); }
void MainLayer::startActClock() { activityMode_->clock().startActClock(); }
void MainLayer::stopActClock() { activityMode_->clock().stopActClock(); }
void MainLayer::pause_act() { activityMode_->clock().pause_act(); }
void MainLayer::resume_act() { activityMode_->clock().resume_act(); }
void MainLayer::continueActmode() { activityMode_->clock().continueActmode(); }
void MainLayer::showBridge() { activityMode_->showBridge(); }
void MainLayer::removeBridge() { activityMode_->removeBridge(); }
void MainLayer::layoutTimedProps(bool timed) { activityMode_->layoutTimedProps(timed); }
void MainLayer::showActivityLabels() { activityMode_->showActivityLabels(); }
void MainLayer::showResult() { activityMode_->result().showResult(); }
void MainLayer::OnshowResultOk(engine::Ref* sender) { activityMode_->result().OnshowResultOk(sender); }
// Level comes first, then stars; both are int, so a swapped call would still compile.
void MainLayer::traceResult(int level, int stars) { activityMode_->result().traceResult(level, stars); }
void MainLayer::moveEndCallback() { activityMode_->result().moveEndCallback(); }
int MainLayer::getLvRward(int level) { return ActivityResult::getLvRward(level); }
void MainLayer::openActivityIntro() { activityMode_->intro().openActivityIntro(); }
void MainLayer::showTipPop() { activityMode_->intro().showTipPop(); }
void MainLayer::showStartLayer() { activityMode_->intro().showStartLayer(); }
void MainLayer::getNetTimeCallBack() { activityMode_->intro().getNetTimeCallBack(); }
