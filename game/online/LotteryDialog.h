// The activity dialog of the main menu's activity button: three tasks with their markers
// and the draw button, which asks the host for the player's telephone number once all
// three are done. Depends on the panel widgets, the settings store, the host bridge and the
// play scene's dimming overlay (OnlineHost).
#pragma once

#include <string>

#include "engine/Engine.h"

class OnlineHost;

// The activity dialog (type 0, the configuration's actType names the type to open).
class LotteryDialog : public engine::Layer {
public:
    static constexpr int kTag = 204;
    // `host` is the play scene it opens on (and outlives it).
    static LotteryDialog* create(OnlineHost& host, int type);
    bool initWithType(OnlineHost& host, int type);
    void onClickClose(engine::Ref* sender);
    void clickLottery(engine::Ref* sender);

    int doneTasks() const { return doneTasks_; }
    engine::MenuItem* drawButton() const { return drawButton_; }
    engine::MenuItem* closeButton() const { return closeButton_; }

private:
    OnlineHost* host_ = nullptr;
    int type_ = 0;
    int doneTasks_ = 0;
    engine::MenuItem* drawButton_ = nullptr;
    engine::MenuItem* closeButton_ = nullptr;
};

// What an event's popup tells the player in their language: "Stage 3 passed! Event reward:
// 1 colour brush" for the popup's type (0 level, 1 stage, others by number), level, award
// count and prop code.
std::string eventRewardText(int type, int level, int award, int props);
// "1 hammer", "2 hammers": the count with the prop's name in the right number.
std::string eventRewardItems(int count, int props);
