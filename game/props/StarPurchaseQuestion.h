// The question before lucky stars buy a board prop: the player is asked before the stars
// go, and told how many are missing when there are too few, instead of a press that
// silently spends or does nothing. Depends on the PropShop and the dialogs of game/ui.
#pragma once

#include <functional>

#include "game/persistence/PropType.h"

class PropInventory;
class PropShop;
namespace engine {
class Node;
}

class StarPurchaseQuestion {
public:
    // `layerNode` is the play layer as a node: the question is its child.
    StarPurchaseQuestion(engine::Node& layerNode, PropShop& shop, const PropInventory& inventory);

    // A board prop pressed with none in stock: asks whether to spend the price (`buy` runs
    // on yes) or says how many stars are missing, and returns true; false when one is in
    // stock and the press goes ahead. `declined` runs on no.
    bool askBeforeBuying(PROPTYPE type, int price, std::function<void()> buy, std::function<void()> declined = {});

private:
    struct Refusal {
        PROPTYPE type = PROP_LUCKY_STAR;
        int price = 0;
        int stars = 0;
        bool operator==(const Refusal&) const = default;
    };
    engine::Node& layerNode_;
    PropShop& shop_;
    const PropInventory& inventory_;
    Refusal lastRefusal_;
    // The note of the last refusal (compared only, never dereferenced: it may be gone).
    const engine::Node* refusalNote_ = nullptr;
};
