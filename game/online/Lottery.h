// The downloaded event data (level and stage popups, the board skin of the moment,
// bonus-stage gifts, the daily task rows), kept in the SQLite database "lottery.db" in the
// writable directory, and the listeners that fire their popups through the host.
// Depends on: SQLite, JsonCpp, the engine's HTTP client, file utilities and clock; the
// remote configuration (download state, share id), the player profile (level listener),
// the host bridge (popup) and the play scene's activity mode (OnlineHost).
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/online/Challenge.h"
#include "game/progression/PersonalProfile.h"

class OnlineHost;

// One row of the event database, column by column.
struct lotteryItem {
    int ID = 0;
    int TYPE = 0;
    int LEVEL = 0;
    int AWARD = 0;
    long long BEGIN = 0;  // seconds since the epoch
    long long END = 0;
    int COMPLETE = 0;  // popups: 1 shown; tasks: 0 in progress, 1 ready, 2 claimed
    int PROPS = 0;
    int TIMES = 0;
};

// Owner of the event database: every statement runs on the main thread through it.
class Lottery : public ILevelListener {
public:
    // Row types (the TYPE column).
    enum POP_TYPE { POP_LEVEL = 0, POP_STAGE = 1, TASK_LOGIN = 2, TASK_SCORE = 3, POP_SKIN = 7, POP_BONUS_GIFT = 9 };

    static Lottery* getInstance();
    static Lottery* GetInstance() { return getInstance(); }

    // Starts the download when the configuration announced another version (state 1 -> 2).
    void check();
    // Sends "getLottery"; the transfer runs on the HTTP client's worker threads, the reply
    // is handled by handleDownload on the main thread.
    void download();
    // Replaces the table by the rows of a good reply in one transaction and marks the
    // download stored (state 3); a failed or bad reply keeps the previous rows, logs one
    // line and leaves the state at 2.
    void handleDownload(bool succeed, const std::string& body);
    // What parseDownload made of a body (on the HTTP worker for a download).
    struct Parsed {
        bool ok = false;
        std::vector<lotteryItem> rows;
        std::string why;
        size_t bytes = 0;
    };
    static Parsed parseBody(const std::string& body);
    // handleDownload's second half, on the main thread, for a body parsed beforehand.
    void handleParsed(const Parsed& parsed);
    // The rows of a download body, or false with the reason in `why` (not JSON, not an array,
    // too many rows, no row usable). Rows that cannot be used are skipped, the others kept
    // (logged once per reply); a "props" other than 1 to 3 reads as lucky stars (0). The row
    // limit is checked as the body streams past, before any tree is built. Never throws;
    // touches nothing but its arguments and the log, so any thread may call it.
    static bool parseDownload(const std::string& body, std::vector<lotteryItem>& rows, std::string& why);

    // Type 0: every task row (TYPE below 4), TYPE descending; else the rows of the type,
    // active ones only or all by BEGIN.
    std::vector<lotteryItem> getActiveData(int type, bool activeOnly);
    // Type 1: the active rows of exactly that stage; other types: active rows with LEVEL
    // not above `level`, highest first.
    std::vector<lotteryItem> db_query(int type, int level, long long now);
    // Active rows of a type.
    std::vector<lotteryItem> db_query(int type, long long now);
    bool db_setComplete(const lotteryItem& item, int complete);
    // COMPLETE of every active row of a type.
    bool db_setComplete(int type, int complete);
    // LEVEL (isLevel) or TIMES of every active row of a type.
    bool db_setCount(int type, int value, bool isLevel);
    // TIMES of one row (by ID).
    bool db_setTimes(const lotteryItem& item, int times);
    // The whole table replaced by these rows (their IDs are given anew) in one transaction;
    // false, with the old rows kept, when any statement fails.
    bool replaceRows(const std::vector<lotteryItem>& rows);

    // Hands the row to the host's popup and marks it shown.
    void showPop(const lotteryItem& item);
    // The skin number of the first active skin row, 0 for the default board.
    int getSkin();
    // The first active bonus gift of this value with uses left; ID -1 when there is none.
    lotteryItem getBonusGift(int value);
    // One use of a bonus gift spent (TIMES - 1 by ID).
    bool useBonusGift(const lotteryItem& item);

    // Level listener: the popup of the highest level row not above the new level.
    void LevelUp(unsigned level, unsigned exp, bool initial) override;
    // Experience alone fires nothing.
    void addExp(unsigned exp) override { (void)exp; }
    // The popup of a passed stage (not in the activity mode).
    void passStage(int stage);
    // A classic game's score after a stage: the active score tasks (type 3) it reaches that
    // are in progress become ready to claim on the task panel (no popup: a task, not news).
    void reachScore(int score);
    // The play scene whose activity mode holds back the stage popups, set while it exists
    // (not owned; null for none). reset() leaves it: it belongs to the play layer's life.
    void setHost(const OnlineHost* host) { host_ = host; }
    const OnlineHost* host() const { return host_; }

    // Seconds now, the bounds of every "active" query.
    static long long now();

    // Set after every statement that succeeded; the menu clears it when it has looked.
    bool statementSucceeded = false;
    // As a new process starts: the database closed (reopened in the writable directory of
    // the next use), no listener registration, replies of earlier requests dropped.
    void reset();

private:
    Lottery() = default;
    // Opens the database and creates the table on first use; null when it cannot be opened.
    sqlite3* db();
    void listenToProfile();
    // Runs one statement with bound integer values; logs "SQL error" and returns false on error.
    bool exec(const char* sql, const std::vector<long long>& values);
    std::vector<lotteryItem> select(const char* sql, const std::vector<long long>& values);

    sqlite3* db_ = nullptr;
    bool openTried_ = false;
    bool listening_ = false;
    unsigned generation_ = 0;
    // The announced version the running download was asked for (-1: none asked).
    int requestedVersion_ = -1;
    const OnlineHost* host_ = nullptr;
};
