// Opens the online events' dialogs on the play scene: the card draw, the slot machine with
// an offer, and the lottery activity's dialog, each over the dimming overlay.
// Depends on: LuckyDraw, SlotLayer, LotteryDialog and Solts' offers; the play scene through
// OnlineHost.
#pragma once

#include "game/online/Solts.h"

class OnlineHost;

class OnlineDialogs {
public:
    explicit OnlineDialogs(OnlineHost& host) : host_(host) {}

    void showLuckyDraw();
    // The slot machine with the offer of `stage`.
    void showSlotLayer(const Solts::SoltsData& data, int stage);
    void showLotteryDialog(int type);

private:
    OnlineHost& host_;
};
