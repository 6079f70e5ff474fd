// The activity mode's clock: one tick a second while a run is on, the red frame and the
// label's blink over the last five seconds, and the end of the run when it reaches zero,
// either the offer of more time (below the level's score) or the result.
#include "game/activity/ActivityClock.h"

#include <json/value.h>

#include "engine/Engine.h"
#include "engine/platform/UserDefault.h"
#include "game/activity/ActivityEvents.h"
#include "game/activity/ActivityRank.h"
#include "game/activity/ActivitySession.h"
#include "game/board/StageProgress.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/PropController.h"

namespace {
// Drives the countdown of a run: a repeating timer on the root node, known by this key, takes a
// second off the session's time and refreshes label, frame and sound. The seconds and the running
// and paused flags live in the session, so pausing drops the timer without losing the time left.
// At zero the tick stops the clock, then either offers more time or ends the run.
constexpr const char* kClockKey = "updateMove";
}  // namespace

ActivityClock::ActivityClock(ActivitySession& session, engine::Node& root, StageProgress& progress,
                             const ActivityEvents& events, PropController& props)
    : session_(session), root_(root), progress_(progress), events_(events), props_(props) {}

void ActivityClock::startActClock() {
    root_.schedule([this](float dt) { updateMove(dt); }, 1.0f, kClockKey);
    session_.setClockRunning(true);
    session_.setClockPaused(false);
}

void ActivityClock::stopActClock() {
    root_.unschedule(kClockKey);
    session_.setClockRunning(false);
    session_.setClockPaused(false);
}

// Doesn't go through stopActClock(), which would clear the paused flag that resume_act() relies
// on.
void ActivityClock::pause_act() {
    // Only a running clock is paused, so a resume never starts one that had ended.
    if (!session_.isClockRunning()) return;
    root_.unschedule(kClockKey);
    session_.setClockRunning(false);
    session_.setClockPaused(true);
    auto* actions = engine::Director::getInstance()->getActionManager();
    // The blinks are held too, otherwise they would run out while the seconds stand still.
    if (engine::Node* frame = session_.warningFrame()) actions->pauseTarget(frame);
    if (engine::Node* label = askedLabel(events_.timeLabel)) actions->pauseTarget(label);
}

void ActivityClock::resume_act() {
    if (!session_.isClockPaused()) return;
    auto* actions = engine::Director::getInstance()->getActionManager();
    if (engine::Node* frame = session_.warningFrame()) actions->resumeTarget(frame);
    if (engine::Node* label = askedLabel(events_.timeLabel)) actions->resumeTarget(label);
    // Also clears the paused flag, so a second resume returns at the guard above.
    startActClock();
}

void ActivityClock::continueActmode() {
    // The forced tick below takes one second straight back: from 0 the time goes to 6, then 5, so
    // the label shows 5 and the warning starts again at once.
    session_.setTimeLeft(session_.timeLeft() + 6);
    updateMove(1.0f);
    startActClock();
}

// The mode's clock, once a second while the mode runs.
void ActivityClock::updateMove(float) {
    // Each call counts as one second whatever its dt; the floor keeps a further tick at 0 from
    // going negative.
    const int actTime = session_.timeLeft() > 0 ? session_.timeLeft() - 1 : 0;
    session_.setTimeLeft(actTime);
    if (events_.traced) {
        Json::Value f;
        f["seconds"] = actTime;
        events_.traced("acttime", f);
    }
    engine::LabelBMFont* actModeLabel = askedLabel(events_.timeLabel);
    engine::Node* warningFrame = session_.warningFrame();
    if (actModeLabel) {
        actModeLabel->setString(formatKey("MainLayerStr38_act", actTime));
        actModeLabel->setScale(actTime > 10 ? 1.0f : 1.5f);
    }
    if (warningFrame) {
        if (actTime <= 5 && !warningFrame->isVisible()) {
            warningFrame->setVisible(true);
            // Duration and count are both the seconds left, which gives one blink a second: 5
            // blinks in 5 seconds.
            warningFrame->runAction(engine::Blink::create(static_cast<float>(actTime), actTime));
            if (actModeLabel) actModeLabel->runAction(engine::Blink::create(static_cast<float>(actTime), actTime));
        }
        if (actTime >= 1 && actTime <= 5 && warningFrame->isVisible()) SoundManager::sharedManager()->playSound(18);
        // Reached when time was added during the warning, for example from 3 seconds to more than
        // 5.
        if (actTime > 5 && warningFrame->isVisible()) {
            warningFrame->stopAllActions();
            warningFrame->setVisible(false);
            if (actModeLabel) {
                actModeLabel->stopAllActions();
                actModeLabel->setVisible(true);  // a blink stopped half-way may have hidden it
            }
        }
    }
    if (actTime > 0) return;
    // Stopped before the handlers below run, so that a continue made from them can start the clock
    // again.
    stopActClock();
    if (props_.modes().isHammerMode()) props_.hammer().endHammer();
    if (props_.modes().isColorMode()) props_.colorBrush().EndColorClicked();
    const int level = engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    // A score equal to the level's goes to the result, as does any level above 9, for which no
    // score is looked up.
    if (level <= 9 && progress_.score() < ActivityRank::getlvScore(level)) {
        // The frame is only hidden here, since a continue needs it again; endCurActmode() removes
        // it.
        if (engine::Node* frame = session_.warningFrame()) {
            frame->stopAllActions();
            frame->setVisible(false);
        }
        if (actModeLabel) {
            actModeLabel->stopAllActions();
            actModeLabel->setVisible(true);
        }
        if (events_.timeUpShort) events_.timeUpShort(props_.shop().getAddTimePrice(false));
    } else {
        endCurActmode();
    }
}

// Repeats the stop and the closing of prop modes, so it also works when called before the time is
// up.
void ActivityClock::endCurActmode() {
    stopActClock();
    if (engine::Node* warningFrame = session_.warningFrame()) warningFrame->removeFromParentAndCleanup(true);
    // The session must not keep a pointer to a frame that its removal may have freed.
    session_.setWarningFrame(nullptr);
    if (engine::LabelBMFont* actModeLabel = askedLabel(events_.timeLabel)) {
        actModeLabel->stopAllActions();
        actModeLabel->setScale(1.0f);
        actModeLabel->setVisible(true);
    }
    if (props_.modes().isHammerMode()) props_.hammer().endHammer();
    if (props_.modes().isColorMode()) props_.colorBrush().EndColorClicked();
    if (events_.runEnded) events_.runEnded();
}
