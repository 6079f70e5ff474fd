// ActivityMode: the activity mode (the 40-second mode). It owns the mode's state
// (ActivitySession), its clock, rank, result panel and intro, and sets up and takes down
// the mode's play screen (labels, warning frame, timed prop layout). Depends on the engine's
// nodes, StageProgress, the dimming popup, the props (their buttons, modes and shop) and
// ActivityEvents (the HUD's labels among them).
#pragma once

#include <memory>

#include "game/activity/ActivityClock.h"
#include "game/activity/ActivityEvents.h"
#include "game/activity/ActivityIntro.h"
#include "game/activity/ActivityRank.h"
#include "game/activity/ActivityResult.h"
#include "game/activity/ActivitySession.h"

class Popup;
class PropController;

class ActivityMode {
public:
    // `root` is the play layer as the parent of the mode's nodes and the owner of its
    // timers; `session` is the state the layer made with itself, handed over here.
    ActivityMode(std::unique_ptr<ActivitySession> session, engine::Node& root, StageProgress& progress,
                 ActivityEvents events, Popup& popup, PropController& props);
    ~ActivityMode();
    ActivityMode(const ActivityMode&) = delete;
    ActivityMode& operator=(const ActivityMode&) = delete;

    ActivitySession& session() { return *session_; }
    const ActivitySession& session() const { return *session_; }
    ActivityClock& clock() { return clock_; }
    ActivityRank& rank() { return rank_; }
    const ActivityRank& rank() const { return rank_; }
    ActivityResult& result() { return result_; }
    ActivityIntro& intro() { return intro_; }

    // The HUD of the mode: its clock label instead of stage, target, best.
    void showActivityLabels();
    // The play screen of a run: the clock, the warning frame, the timed prop layout, the rank.
    void showBridge();
    void removeBridge();
    // The timed-mode prop layout: extra time in the brush's place, the buttons above the board.
    void layoutTimedProps(bool timed);

private:
    // The intro panel's buttons.
    void startFromIntro();
    void leaveIntro();

    std::unique_ptr<ActivitySession> session_;
    engine::Node& root_;
    ActivityEvents events_;
    Popup& popup_;
    PropController& props_;
    ActivityRank rank_;
    ActivityClock clock_;
    ActivityResult result_;
    ActivityIntro intro_;
};
