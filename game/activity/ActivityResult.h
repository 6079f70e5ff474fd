// ActivityResult: the activity result panel, the score, the best activity score and the
// level reached, and the lucky stars that level pays (twice as many after a watched video),
// flown to the balance before the game is over. Depends on the dialog building blocks, the
// host's messages, the session, StageProgress, ActivityEvents, the dimming popup and the
// props (the stars paid and their balance label).
#pragma once

class ActivitySession;
class Popup;
class PropController;
class StageProgress;
struct ActivityEvents;
namespace engine {
class Node;
class Ref;
}

class ActivityResult {
public:
    // `root` is the play layer: the panel and the flying star are its children.
    ActivityResult(ActivitySession& session, engine::Node& root, StageProgress& progress, const ActivityEvents& events,
                   Popup& popup, PropController& props);

    // The lucky stars a level pays.
    static int getLvRward(int level);
    void showResult();
    // Both buttons: the double one plays a video first.
    void OnshowResultOk(engine::Ref* sender);
    // The "actresult" trace record.
    void traceResult(int level, int stars);
    // The panel goes and the game is over.
    void moveEndCallback();

private:
    ActivitySession& session_;
    engine::Node& root_;
    StageProgress& progress_;
    const ActivityEvents& events_;
    Popup& popup_;
    PropController& props_;
};
