// The prop shop of the play screen: the counts of the PropInventory mirrored in the settings
// store, the prices, the use counters, and the small labels for them (counts on the buttons
// of the PropBar, the balance, the price and the note). Depends on the inventory, the bar,
// the settings store and the engine's labels; the activity session (where the price label
// stands) is attached, and a spend from the balance is told through a callback.
#pragma once

#include <functional>

#include "game/props/PropBar.h"
#include "game/props/PropInventory.h"
#include "game/persistence/PropType.h"

class ActivitySession;
namespace engine {
class Node;
}

class PropShop {
public:
    enum : int {
        kPriceLabelTag = 20140806,
        // The note over the board (what a prop does, how many stars are missing); the board
        // takes it away when it shows a group's points in the same spot.
        kItemNoteTag = 20150306,
        // The board's label of a group's points: the note takes its place.
        kGroupLabelTag = 1,
    };

    // `layerNode` is the play layer as a node: the price and the note are its children.
    // `starsSpent` is told after spendLuckyStars took stars from the balance.
    PropShop(engine::Node& layerNode, PropInventory& inventory, PropBar& bar, std::function<void()> starsSpent);
    // The activity session, made after the props: the timed mode shows the price lower.
    void attach(const ActivitySession& activity) { activity_ = &activity; }

    // Any part may ask for a refresh of every count label and the balance label on the
    // next frame; the fresh-process set-up withdraws a pending request.
    static void requestPropRefresh() { isRefreshProp = true; }
    static bool isPropRefreshRequested() { return isRefreshProp; }
    static void withdrawPropRefresh() { isRefreshProp = false; }

    void loadPropNum();
    void addProp(PROPTYPE type, int n);
    void setProp(PROPTYPE type, int n);
    bool removeProp(PROPTYPE type, int n);
    int getPropNum(PROPTYPE type) const;
    bool checkPropEnough(PROPTYPE type, int n) const;
    void refreshProp(PROPTYPE type, int n);
    void refreshPropNumTotal();
    static PROPTYPE getPropTypeByID(int id);

    void saveHammerUsedCount();
    void saveShuffleUsedCount();
    void SaveSelectColorCount();
    void saveAddTimeUsedCount();
    void saveActLifeUsedCount();

    int getHammerPrice() const;
    int GetShufflePrice() const;
    int GetSelectColorPrice() const;
    int getAddTimePrice(bool forContinue) const;

    void showItemPrice(int price);
    void hideItemPrice();
    void HammerSetPrice();
    void HammerHidePrice();
    void showItemNote(const char* text);
    void hideItemNote();
    void RefreshLuckStarsLabel(float dt);
    // The main loop's prop step: the dirty flag and the static refresh request.
    void refreshPropDisplay();
    // Takes a price straight from the balance and saves it (revives, paid prop actions).
    void spendLuckyStars(int n);

private:
    // A grant's new count (and for lucky stars the balance, already set) goes to the cache
    // and the store in one flush; the labels follow on the next frame.
    void commitGrant(PROPTYPE type, int count);

    static bool isRefreshProp;

    engine::Node& layerNode_;
    PropInventory& inventory_;
    PropBar& bar_;
    std::function<void()> starsSpent_;
    const ActivitySession* activity_ = nullptr;
};
