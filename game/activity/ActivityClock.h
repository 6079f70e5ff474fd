// ActivityClock: the activity mode's 40-second clock, its one-second tick with the red
// warning frame of the last seconds, its pauses, the six seconds of a continue and the end
// of a run. Depends on the engine's scheduler and actions, the session, StageProgress,
// ActivityEvents (the HUD's time label among them) and the props (a prop mode the end of a
// run closes, the price of more time).
#pragma once

class ActivitySession;
class PropController;
class StageProgress;
struct ActivityEvents;
namespace engine {
class Node;
}

class ActivityClock {
public:
    // `root` is the play layer: the tick is its timer.
    ActivityClock(ActivitySession& session, engine::Node& root, StageProgress& progress, const ActivityEvents& events,
                  PropController& props);

    void startActClock();
    void stopActClock();
    // A pause (options panel, background) holds a running clock; the resume starts only a
    // paused one.
    void pause_act();
    void resume_act();
    // Six more seconds and the clock again, after a paid continue.
    void continueActmode();
    // The one-second tick (extra time forces one).
    void updateMove(float dt);
    // The run ends: its result follows.
    void endCurActmode();

private:
    ActivitySession& session_;
    engine::Node& root_;
    StageProgress& progress_;
    const ActivityEvents& events_;
    PropController& props_;
};
