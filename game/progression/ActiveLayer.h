// Today's tasks: the server-driven task rows (reach a level, pass a stage, log in, reach a
// score) with their claimable rewards, and the panel that lists the active ones. The rows
// and their claims live in the event database, so claims are kept across runs. A claim's
// reward and the panel's modal flag go through the Progression that opens the panel.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/online/Lottery.h"

class Progression;

// One task row: a row of the event database (lottery.db) of TYPE 0 level, 1 stage, 2 login
// or 3 score; LEVEL is the level, stage or score asked for, AWARD the reward amount, PROPS
// the reward item id (1 hammer, 2 shuffle, 3 brush, else lucky stars), COMPLETE 0 in
// progress, 1 ready to claim, 2 claimed, TIMES the claims left.
using TaskRow = lotteryItem;

// One task row of the panel.
class ActiveItem : public engine::Node {
public:
    static ActiveItem* create(Progression& progression);
    bool init() override;
    void setPara(const TaskRow& row);
    void onClickGet(engine::Ref* sender);

    static constexpr int kClaimedTag = 100;
    const TaskRow& row() const { return task; }
    engine::MenuItem* getButton() const { return button; }
    bool isClaimedShown() const;
    // The "%d 次" count, or empty when hidden.
    std::string timesText() const;

private:
    explicit ActiveItem(Progression& progression) : progression_(progression) {}
    void refreshButton();
    Progression& progression_;
    TaskRow task;
    engine::Node* background = nullptr;
    engine::MenuItemSprite* button = nullptr;
    engine::Menu* menu = nullptr;
    engine::LabelBMFont* timesLabel = nullptr;
};

// The daily task panel.
class ActiveLayer : public engine::Layer {
public:
    static constexpr int kTag = 204;
    static ActiveLayer* create(Progression& progression);
    ~ActiveLayer() override;
    bool init() override;
    void cancel(engine::Ref* sender);

    // The active row of a type is ready to claim, unless it is claimed for its period.
    static void setCanByType(int type);
    // One claim of the type's active row.
    static void setGotByType(int type);
    // The active row of a type (ID 0 when none).
    static TaskRow getLt(int type);
    static bool isHaveGot();
    static bool isShowActiveLayer() { return _isShowActiveLayer; }
    static void resetShown() { _isShowActiveLayer = false; }
    static bool _isShowActiveLayer;
    // Active rows at the present time.
    static std::vector<TaskRow> activeRows();

    const std::vector<ActiveItem*>& getItems() const { return items; }
    engine::MenuItem* getCloseButton() const { return closeButton; }

private:
    explicit ActiveLayer(Progression& progression) : progression_(progression) {}
    Progression& progression_;
    std::vector<ActiveItem*> items;
    engine::MenuItem* closeButton = nullptr;
};
