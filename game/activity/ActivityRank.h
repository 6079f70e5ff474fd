// ActivityRank: the activity mode's levels, the score thresholds, the multiplier of big
// groups and the rank label above the board that follows every block pop. Depends on the
// stored level (UserDefault), StageProgress, the session and the board's geometry.
#pragma once

class ActivitySession;
class StageProgress;
struct ActivityEvents;
namespace engine {
class Node;
}

class ActivityRank {
public:
    // `root` is the play layer: the rank label is its child.
    ActivityRank(ActivitySession& session, engine::Node& root, StageProgress& progress, const ActivityEvents& events);

    // Score multiplier of big groups: the stored level, at least 1.
    int getParamK() const;
    // Score that reaches the next level.
    static int getlvScore(int level);
    // Level check and rank label after every pop.
    void updatePoint();

private:
    ActivitySession& session_;
    engine::Node& root_;
    StageProgress& progress_;
    const ActivityEvents& events_;
};
