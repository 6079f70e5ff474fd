// Today's tasks: the server-driven task rows (reach a level, pass a stage, log in, reach a
// score) with their claimable rewards, and the panel that lists the active ones.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

// One task row of the event data (the record's own field names).
struct TaskRow {
    int ID = 0;
    int TYPE = 0;       // 0 level, 1 stage, 2 login, 3 score
    int LEVEL = 0;      // the level, stage or score asked for
    int AWARD = 0;      // reward amount
    int PROPS = 0;      // reward item id (1 hammer, 2 shuffle, 3 brush, else lucky stars)
    long long BEGIN = 0;
    long long END = 0;
    int COMPLETE = 0;   // 0 in progress, 1 ready to claim, 2 claimed
    int TIMES = 0;      // claims left
};

// The task rows of the process. The event download fills them; the panel and the
// completion hooks read and update them here.
class DailyTaskRecords {
public:
    static DailyTaskRecords* getInstance();
    // No rows, as a new process starts (tests' fresh-process set-up).
    static void resetInstance();
    void setRows(std::vector<TaskRow> rows) { all = std::move(rows); }
    const std::vector<TaskRow>& rows() const { return all; }
    // Rows of TYPE below 4 whose period holds `now`, TYPE descending.
    std::vector<TaskRow> activeRows(long long now) const;
    // The stored row with this ID, or null.
    TaskRow* find(int id);

private:
    std::vector<TaskRow> all;
};

// One task row of the panel.
class ActiveItem : public engine::Node {
public:
    static ActiveItem* create();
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
    void refreshButton();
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
    static ActiveLayer* create();
    ~ActiveLayer() override;
    bool init() override;
    void cancel(engine::Ref* sender);

    // The active row of a type is ready to claim.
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
    std::vector<ActiveItem*> items;
    engine::MenuItem* closeButton = nullptr;
};
