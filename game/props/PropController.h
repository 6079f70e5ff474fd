// The props of the play screen, owned by the play layer: what the player owns (inventory),
// the prop bar's nodes and the prop modes' state, and one object per thing (the shop, the
// hammer, the colour brush, the shuffle, the extra time, the idle hint and the question
// before stars buy a prop). Depends on the board's model, the play flags and game/ui.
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

class Block;
class BoardModel;
class MainLayer;
class PlayFlags;
namespace engine {
class Node;
}

// What the props tell the play flow.
struct PropEvents {
    // The idle hint was armed again: play goes on after a touch or a prop action.
    std::function<void()> hintArmed;
};

class PropController {
public:
    // `layerNode` is the play layer as a node (the parent of the prop menu, the labels and
    // the questions); `board` and `flags` are the layer's.
    PropController(MainLayer& layer, engine::Node& layerNode, BoardModel& board, PlayFlags& flags, PropEvents events);
    ~PropController();
    PropController(const PropController&) = delete;
    PropController& operator=(const PropController&) = delete;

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
    BoardModel& board_;
    PlayFlags& flags_;
    std::unique_ptr<PropShop> shop_;
    std::unique_ptr<StarPurchaseQuestion> starPurchase_;
    std::unique_ptr<IdleHintTimer> idleHint_;
    std::unique_ptr<PropHammer> hammer_;
    std::unique_ptr<PropColorBrush> colorBrush_;
    std::unique_ptr<PropShuffle> shuffle_;
    std::unique_ptr<PropExtraTime> extraTime_;
    MainLayer& layer_;  // round-1 back-reference
};
