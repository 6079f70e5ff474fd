// The downloaded event data (lottery activities, bonus-stage gifts, board skins, daily
// tasks). The event database comes with the online events; until then there are no
// events: no bonus gift, the default skin, no active task rows.
#pragma once

#include <utility>
#include <vector>

// One row of the event database.
struct lotteryItem {
    int ID = 0;
    int TYPE = 0;
    int COMPLETE = 0;
};

// One slot-machine entry for a stage.
struct SlotEntry {
    int id = 0;
};

// Event manager (no event data yet).
class Lottery {
public:
    static Lottery* getInstance();
    // The bonus gift named for a 1-based stage: first < 0 when there is none.
    std::pair<int, int> getBonusGift(int stageNumber) const { (void)stageNumber; return {-1, -1}; }
    int getSkin() const { return 0; }
    std::vector<lotteryItem> getActiveData(int type, bool activeOnly) const {
        (void)type, (void)activeOnly;
        return {};
    }
    void passStage(int stageNumber) { (void)stageNumber; }
    void check() {}
    // Set when a database statement succeeded since the menu last looked.
    bool statementSucceeded = false;
    // Nothing happened yet, as a new process starts (tests' fresh-process set-up).
    void reset() { statementSucceeded = false; }
};

// Challenge manager (no challenge data yet).
class Challenge {
public:
    static Challenge* getInstance();
    void passStage(int stageNumber) { (void)stageNumber; }
    void check() {}
};

// Slot-machine data (none yet).
class Solts {
public:
    static Solts* getInstance();
    bool getSoltData(int stageNumber, SlotEntry& out) const {
        (void)stageNumber, (void)out;
        return false;
    }
    void check() {}
};
