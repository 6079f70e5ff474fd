// What the online dialogs need of the play scene they open on: its node, the balance and the
// inventory, the dimming overlay and the dialogs that may cover them, and where their
// prizes and the challenge's steps are told. Each dialog is handed one when it is made.
// Depends on: the engine's nodes and the prop types.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "game/persistence/PropType.h"

class OnlineHost {
public:
    // The node the dialogs are added to (and whose children may cover them).
    virtual engine::Node& playNode() = 0;

    // Inventory and lucky stars.
    virtual int luckyStars() const = 0;
    virtual void addProp(PROPTYPE type, int n) = 0;
    virtual void spendLuckyStars(int n) = 0;
    // Every count label and the balance label are drawn again on the next frame.
    virtual void requestPropRefresh() = 0;
    // The player's settings and balance stored.
    virtual void saveData() = 0;

    // The dimming overlay and the modal flag that comes with it.
    virtual bool isPopupShown() const = 0;
    virtual void showPopup(bool show, bool second) = 0;
    // Dialogs of other parts that take the touches of a dialog below them.
    virtual bool noticeShown() const = 0;
    virtual bool levelUpDialogShown() const = 0;

    // The level indicator's dot (a new challenge to look at).
    virtual void showIndicatorDot() = 0;
    // Stages passed in the game in progress (the current stage's index).
    virtual int stagesPassed() const = 0;
    // The 40-second mode is running.
    virtual bool activityRunning() const = 0;

    // News of the dialogs: a picked card (lucky stars paid, 0 when free), a slot prize as
    // paid, a challenge accepted, completed or claimed, the challenge offer about to open.
    virtual void cardPicked(int type, int value, int price) = 0;
    virtual void slotDrawn(int type, int number, int price, bool free) = 0;
    virtual void challengeStep(const std::string& id, const char* action, int reward) = 0;
    virtual void challengeOfferOpening() = 0;

protected:
    ~OnlineHost() = default;
};
