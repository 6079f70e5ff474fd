// BonusStage: the bonus stage that may follow a passed stage. It owns the stage's state
// (BonusRound) and its gift box (BonusGift), draws the two colour goals and shows their
// counters. Depends on the engine's nodes, StageProgress, the board's view (block pictures,
// and the gift's fireworks and shake), the dimming popup, the props (a revived stage, the
// gift's hammers) and BonusEvents.
#pragma once

#include <memory>

#include "game/bonus/BonusEvents.h"
#include "game/bonus/BonusGift.h"
#include "game/bonus/BonusRound.h"

namespace engine {
class LabelBMFont;
class Node;
}
class BoardView;
class Popup;
class PropController;
class StageProgress;

class BonusStage {
public:
    // `root` is the play layer as the parent of the goal panels; `round` is the state the
    // layer made with itself, handed over here.
    BonusStage(std::unique_ptr<BonusRound> round, engine::Node& root, StageProgress& progress, BonusEvents events,
               BoardView& board, Popup& popup, PropController& props);
    ~BonusStage();
    BonusStage(const BonusStage&) = delete;
    BonusStage& operator=(const BonusStage&) = delete;

    BonusRound& round() { return *round_; }
    const BonusRound& round() const { return *round_; }
    BonusGift& gift() { return gift_; }

    // Two colour goals of a new bonus stage: the needed pair by rand(), the colours by the
    // shared generator under its lock.
    static BonusRound::Goals drawBonusGoals();
    // Puts the run's score aside and shows the goals (drawn anew unless resumed from a save).
    void startBonus(bool fromSave);
    // Gives the run's score back and takes the goals off the screen; `removeRecord` when the
    // stage was played to its end (its save goes, its gift has one use less).
    void stopBonus(bool removeRecord);
    void refreshBonusGoalLabels();

private:
    // The HUD's labels the bonus stage hides while it runs (null before the HUD is built).
    engine::LabelBMFont* stageLabel() const;
    engine::LabelBMFont* targetLabel() const;

    std::unique_ptr<BonusRound> round_;
    engine::Node& root_;
    StageProgress& progress_;
    BonusEvents events_;
    BoardView& board_;
    PropController& props_;
    BonusGift gift_;
};
