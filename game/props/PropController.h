// The props of the play screen, owned by the play layer: what the player owns (inventory),
// the prop bar's nodes and the prop modes' state, and one object per thing (the shop, the
// hammer, the colour brush, the shuffle, the extra time, the idle hint and the question
// before stars buy a prop). Depends on the board's model and view, the play flags and
// game/ui; the activity mode's session and clock and the bonus round (same floor, made
// later) are attached; what the game saver does is asked through PropEvents.
#pragma once

#include <functional>
#include <memory>

#include "game/props/PropColorBrush.h"
#include "game/props/PropExtraTime.h"
#include "game/props/PropHammer.h"
#include "game/props/IdleHintTimer.h"
#include "game/props/PropBar.h"
#include "game/props/PropInventory.h"
#include "game/props/PropModes.h"
#include "game/props/PropShop.h"
#include "game/props/PropShuffle.h"
#include "game/props/StarPurchaseQuestion.h"

class ActivityClock;
class ActivitySession;
class Block;
class BoardModel;
class BoardView;
class BonusRound;
class PlayFlags;
namespace engine {
class Node;
}

// What the props tell the play flow.
struct PropEvents {
    // The idle hint was armed again: play goes on after a touch or a prop action.
    std::function<void()> hintArmed;
    // Lucky stars were taken from the balance outside a prop grant (a paid smash, shuffle,
    // repaint or extra time): the player's record is saved with the new balance.
    std::function<void()> starsSpent;
    // The counts are loaded at set-up: the player's stored record (balance, use counters,
    // the first-play gifts) follows.
    std::function<void()> countsLoaded;
};

class PropController {
public:
    // `layerNode` is the play layer as a node (the parent of the prop menu, the labels and
    // the questions); `boardView`, `board` and `flags` are the layer's.
    PropController(engine::Node& layerNode, BoardView& boardView, BoardModel& board, PlayFlags& flags,
                   PropEvents events);
    ~PropController();
    PropController(const PropController&) = delete;
    PropController& operator=(const PropController&) = delete;

    // The peers made after the props, handed in once all subsystems exist and before any
    // set-up runs: the activity mode's session (the timed mode's seconds and price label's
    // place), its clock (held while the extra time's question is read; null where no timed
    // mode runs) and the bonus round (its gift popup keeps the buttons from acting).
    void attach(ActivitySession& activity, ActivityClock* clock, const BonusRound& bonus);

    // Called once by the layer's init: item record, counts, first-play gifts, the prop menu
    // with the lucky-star panel and the prop buttons and their labels.
    void initProps();

    PropInventory& inventory() { return inventory_; }
    const PropInventory& inventory() const { return inventory_; }
    const PropBar& bar() const { return bar_; }
    PropModes& modes() { return modes_; }
    const PropModes& modes() const { return modes_; }

    PropShop& shop() { return *shop_; }
    StarPurchaseQuestion& starPurchase() { return *starPurchase_; }
    PropHammer& hammer() { return *hammer_; }
    PropColorBrush& colorBrush() { return *colorBrush_; }
    PropShuffle& shuffle() { return *shuffle_; }
    PropExtraTime& extraTime() { return *extraTime_; }
    IdleHintTimer& idleHint() { return *idleHint_; }

    BoardView& boardView() { return boardView_; }
    ActivitySession& activity() { return *activity_; }
    const ActivitySession& activity() const { return *activity_; }
    ActivityClock* activityClock() { return activityClock_; }
    // Tells the flow that stars were spent (see PropEvents::starsSpent).
    void noteStarsSpent();

    // Shared by the board props: a dialog, a settling board, a shuffle or the gift box keeps
    // the buttons from acting.
    bool propButtonsBlocked() const;
    // Still in the grid (targets may have been cleared).
    bool isBoardBlock(const Block* block) const;
    // The block a prop mode points at first: in the largest group.
    Block* suggestedTarget() const;

private:
    PropInventory inventory_;
    PropBar bar_;
    PropModes modes_;
    engine::Node& layerNode_;
    BoardView& boardView_;
    BoardModel& board_;
    PlayFlags& flags_;
    PropEvents events_;
    ActivitySession* activity_ = nullptr;
    ActivityClock* activityClock_ = nullptr;
    const BonusRound* bonus_ = nullptr;
    std::unique_ptr<PropShop> shop_;
    std::unique_ptr<StarPurchaseQuestion> starPurchase_;
    std::unique_ptr<IdleHintTimer> idleHint_;
    std::unique_ptr<PropHammer> hammer_;
    std::unique_ptr<PropColorBrush> colorBrush_;
    std::unique_ptr<PropShuffle> shuffle_;
    std::unique_ptr<PropExtraTime> extraTime_;
};
