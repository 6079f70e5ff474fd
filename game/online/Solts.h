// The slot machine's data: which stage offers the machine, how often it opens, its price
// and whether it doubles the winnings (table SOLTS), and the weighted award table (AWARD),
// both downloaded as "getSlots" and kept in the SQLite database "Solts.db" in the writable
// directory; the weighted award draw from the game's shared C random source.
// Depends on: SQLite, JsonCpp, the engine's HTTP client, file utilities, clock and log; the
// remote configuration (server address, download state) and the host's channel and version.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

// Price of the first, second, third and every further paid draw of one opening of the
// machine when its offer names no price.
inline constexpr int priceArr[4] = {15, 20, 22, 25};
// The award TYPE (a PROPTYPE) at item-reel positions 0 to 3; an award of another type could
// not be shown, so none is taken.
inline constexpr int itemArr[4] = {1, 3, 0, 2};

// Owner of "Solts.db": every statement runs on the main thread through it.
class Solts {
public:
    // One row of SOLTS: an offer of the machine after a stage.
    struct SoltsItem {
        int id = 0;
        int times = 0;     // openings allowed
        int complete = 0;  // openings used
        int pos = 0;       // the stage that offers the machine
        int stars = 0;     // price per draw; 0: the rising price list
        long long begin = 0;
        long long end = 0;
        bool isDouble = false;
    };
    // One row of AWARD: a prize of the machine and its draw weight.
    struct AwardItem {
        int id = 0;
        int type = 0;  // a PROPTYPE
        int number = 0;
        int weight = 0;
    };
    // A whole download: the offers and the award table.
    struct SoltsAward {
        std::vector<SoltsItem> slots;
        std::vector<AwardItem> awards;
    };
    // What the results screen hands to the machine's screen.
    struct SoltsData {
        bool valid = false;
        bool isDouble = false;
        int stars = 0;
        int complete = 0;
        AwardItem award;
    };

    // The reel can show lucky stars, hammers, shuffles and brushes, each from 1 to 99.
    static constexpr int kMaxNumber = 99;
    // Bounds of what a download may carry; they also bound the draw's pool (weights x awards).
    static constexpr int kMaxWeight = 1000;
    static constexpr int kMaxAwards = 100;
    static constexpr int kMaxSlotRows = 1000;

    static Solts* getInstance();
    static Solts* GetInstance() { return getInstance(); }

    // Starts the download when the configuration announced another version (state 1 -> 2).
    void check();
    // Sends "getSlots"; the reply is handled by handleDownload on the main thread.
    void download();
    // A good reply replaces both tables in one transaction and marks the download stored
    // (state 3); a failed or bad reply keeps the stored tables, logs one line and leaves the
    // state at 2, so that the next run asks again.
    // `code` is the HTTP status of a failed transfer, 0 when no reply came.
    void handleDownload(bool succeed, const std::string& body, long code = 0);
    // The offers and awards of a download body, or false with the log line in `why`.
    // An absent or empty "award" array takes the award table of the asset "slots.json".
    // An offer or award that cannot be used (an award the reel cannot show, a number of 0)
    // is skipped and the others kept, logged once per list; a list of nothing but such rows
    // refuses the reply. Never throws.
    static bool parseDownload(const std::string& body, SoltsAward& out, std::string& why);
    // What a download body holds, read on the HTTP worker: parseDownload but for the award
    // table of "slots.json", which the main thread reads when `localAwards` is set.
    struct Parsed {
        bool ok = false;
        bool localAwards = false;
        SoltsAward data;
        std::string why;
        size_t bytes = 0;
    };
    static Parsed parseBody(const std::string& body);
    // handleDownload's second half, on the main thread, for a body parsed beforehand.
    void handleParsed(Parsed parsed);
    // A JSON array of award objects (the download's "award", the asset "slots.json").
    static bool parseAwards(const std::string& body, std::vector<AwardItem>& out, std::string& why);
    // Both tables replaced by these rows in one transaction; false (old rows kept) on error.
    bool replaceRows(const SoltsAward& data);

    // The weighted draw: every award WEIGHT times in a pool, the pool shuffled and one
    // element taken, all by rand(); all zero when no award has a positive weight.
    AwardItem getAward();
    // The first active offer of the stage with openings left and a freshly drawn award;
    // `valid` false when there is none or when the draw yields nothing to pay.
    SoltsData getSoltData(int stage);
    // One opening of the stage's active offers counted.
    bool finishOnce(int stage);

    // The award table as stored, in table order (from the cache unless a write came since).
    const std::vector<AwardItem>& awards();
    // The active offers of a stage with openings left.
    std::vector<SoltsItem> offers(int stage);

    // As a new process starts: the database closed (reopened in the writable directory of
    // the next use), the cache dropped, replies of earlier requests dropped.
    void reset();

private:
    Solts() = default;
    // Opens the database and creates the tables on first use; null (logged once) when the
    // file cannot be opened or is not a database.
    sqlite3* db();
    bool exec(const char* sql, const std::vector<long long>& values);

    sqlite3* db_ = nullptr;
    bool openTried_ = false;
    std::vector<AwardItem> awardCache_;
    // Set after every write and after an opening is counted: the cache is read again.
    bool awardsStale_ = true;
    unsigned generation_ = 0;
    // The announced version the running download was asked for (-1: none asked).
    int requestedVersion_ = -1;
};
