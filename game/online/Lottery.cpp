// The event database and its download: the LOTTERY table, the queries by type, level and
// time window through prepared statements, the download replacing the rows in one
// transaction, and the popups fired at a level-up and after a stage pass.
#include "game/online/Lottery.h"

#include <json/json.h>

#include <cstring>
#include <limits>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformHost.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/Utils.h"
#include "game/online/ConfigManager.h"
#include "game/online/EventDatabase.h"
#include "game/online/OnlineHost.h"
#include "game/online/RemoteFetch.h"

namespace {

// The table as every version of the game has created it; existing files keep it as it is.
const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS LOTTERY(ID INTEGER PRIMARY KEY   autoincrement ,TYPE          INT  NOT NULL,"
    "LEVEL         INT  NOT NULL,AWARD\t\t\tINT\t NOT NULL,BEGIN\t\t\tINT\t NOT NULL,END\t\t\tINT\t NOT NULL,"
    "COMPLETE      INT  NOT NULL,PROPS\t\t\tINT\t NOT NULL DEFAULT 0,TIMES\t\t\tINT\t NOT NULL DEFAULT 0);";

// select() reads the columns by position, 0 for ID up to 8 for TIMES, so a change of order here
// must be made there too. The trailing space lets sqlWith append the WHERE clause directly.
const char kColumns[] = "SELECT ID,TYPE,LEVEL,AWARD,BEGIN,END,COMPLETE,PROPS,TIMES FROM LOTTERY ";

// A reply longer than this is not an event list the server means to send.
constexpr Json::ArrayIndex kMaxRows = 1000;
// Bounds of what a row can sensibly carry: rewards, claims and uses are small counts.
constexpr int kMaxAward = 100000;
constexpr int kMaxTimes = 1000;

// The callers pass c_str() of the returned temporary, which lives until the end of the full call
// expression and so outlasts the query.
std::string sqlWith(const char* tail) { return std::string(kColumns) + tail; }

// A member of a download row: absent reads as 0; present, it must be an int in [low, high].
bool readMember(const Json::Value& row, const char* key, int low, int high, int& into) {
    // find() returns null for an absent key without adding it. It may only be used on an object,
    // which is why parseDownload tests isObject() before it reads members.
    const Json::Value* value = row.find(key, key + std::strlen(key));
    into = 0;
    if (!value) return true;
    // A member that is present with the wrong type, such as the text "5" or a JSON null, makes the
    // row malformed instead of reading as 0.
    if (!value->isInt()) return false;
    into = value->asInt();
    return into >= low && into <= high;
}

// A date member ("year-month-day-hour-minute"): absent reads as 0 (never active).
bool readDate(const Json::Value& row, const char* key, long long& into) {
    const Json::Value* value = row.find(key, key + std::strlen(key));
    into = 0;
    if (!value) return true;
    if (!value->isString()) return false;
    // A date that does not parse is a bad row, not a row without a date.
    return Utils::parseDate(value->asString(), into);
}

}  // namespace

bool Lottery::parseDownload(const std::string& body, std::vector<lotteryItem>& rows, std::string& why) {
    // A body of a million rows is refused at its 1001st, not after a tree of all of them.
    if (body.find('\0') == std::string::npos &&
        ConfigManager::checkBounds(body, kMaxRows, why) == ConfigManager::Bounds::over) {
        return false;
    }
    why.clear();
    Json::Value root;
    if (!ConfigManager::parseReply(body, root)) {
        why = "not JSON";
        return false;
    }
    if (!root.isArray()) {
        why = "not an array";
        return false;
    }
    if (root.size() > kMaxRows) {
        why = std::to_string(root.size()) + " rows";
        return false;
    }
    // One row the game cannot use costs only that row: the others are kept.
    size_t skipped = 0;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        const Json::Value& element = root[i];
        lotteryItem item;
        item.ID = static_cast<int>(i);
        const bool good = element.isObject() && readMember(element, "type", 0, 99, item.TYPE) &&
                          readMember(element, "level", 0, 100000000, item.LEVEL) &&
                          readMember(element, "props", std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max(), item.PROPS) &&
                          readMember(element, "award", 0, kMaxAward, item.AWARD) &&
                          readMember(element, "times", 0, kMaxTimes, item.TIMES) &&
                          readDate(element, "begin", item.BEGIN) && readDate(element, "end", item.END);
        if (!good) {
            if (skipped++ == 0) why = "row " + std::to_string(i) + " is malformed";
            continue;
        }
        // 1 hammers, 2 shuffles, 3 colour brushes; any other number means lucky stars.
        if (item.PROPS < 1 || item.PROPS > 3) item.PROPS = 0;
        if (item.TYPE == Lottery::POP_LEVEL || item.TYPE == Lottery::TASK_LOGIN) item.TIMES = 1;
        item.COMPLETE = item.TYPE == Lottery::TASK_LOGIN ? 1 : 0;
        rows.push_back(item);
    }
    // A reply of nothing but unusable rows is no reply: the stored rows stay.
    if (skipped > 0 && rows.empty()) return false;
    if (skipped > 0) {
        engine::log("getLottery: %zu of %u rows skipped, the others kept (first: %s)", skipped, root.size(), why.c_str());
        why.clear();
    }
    return true;
}

Lottery* Lottery::getInstance() {
    static Lottery* instance = new Lottery();  // lives for the whole process
    return instance;
}

long long Lottery::now() { return static_cast<long long>(engine::Clock::nowSeconds()); }

void Lottery::listenToProfile() {
    if (listening_) return;
    listening_ = true;
    PersonalProfile::getInstance()->AddListener(this);
}

// Clearing openTried_ lets db() open a file again after a close or a failed attempt. Raising
// generation_ makes the callbacks of requests already under way drop their replies.
void Lottery::reset() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    openTried_ = false;
    listening_ = false;
    statementSucceeded = false;
    ++generation_;
}

sqlite3* Lottery::db() {
    if (db_ || openTried_) return db_;
    openTried_ = true;
    // From the first use of the event data on, level-ups may fire their popups.
    listenToProfile();
    bool rebuilt = false;
    db_ = eventdb::openChecked("lottery.db", {"LOTTERY"}, {kCreateTable}, {sqlWith(";").c_str()}, rebuilt);
    // The rows of the stored version are gone: the next announcement downloads them again.
    if (rebuilt) ConfigManager::getInstance()->forgetDownload(ConfigManager::lottery);
    return db_;
}

bool Lottery::exec(const char* sql, const std::vector<long long>& values) {
    const bool ok = eventdb::exec(db(), sql, values);
    // Set by the statements that pass through this method. Queries do not touch the flag, nor do
    // the BEGIN and COMMIT of replaceRows, which go to eventdb directly.
    if (ok) statementSucceeded = true;
    return ok;
}

std::vector<lotteryItem> Lottery::select(const char* sql, const std::vector<long long>& values) {
    std::vector<lotteryItem> rows;
    const bool ok = eventdb::query(db(), sql, values, [&rows](sqlite3_stmt* stmt) {
        lotteryItem item;
        item.ID = sqlite3_column_int(stmt, 0);
        item.TYPE = sqlite3_column_int(stmt, 1);
        item.LEVEL = sqlite3_column_int(stmt, 2);
        item.AWARD = sqlite3_column_int(stmt, 3);
        item.BEGIN = sqlite3_column_int64(stmt, 4);
        item.END = sqlite3_column_int64(stmt, 5);
        item.COMPLETE = sqlite3_column_int(stmt, 6);
        item.PROPS = sqlite3_column_int(stmt, 7);
        item.TIMES = sqlite3_column_int(stmt, 8);
        rows.push_back(item);
    });
    // A query that breaks off halfway gives no rows rather than some of them, so callers cannot
    // tell a failure from an empty result.
    if (!ok) rows.clear();
    return rows;
}

void Lottery::check() {
    if (ConfigManager::_checkStatus[ConfigManager::lottery] != 1) return;
    ConfigManager::_checkStatus[ConfigManager::lottery] = 2;
    // The version these rows come with, whatever a later announcement says meanwhile.
    requestedVersion_ = ConfigManager::getInstance()->lotteryVersion;
    download();
}

void Lottery::download() {
    const std::string query = "?game_id=default&channel=" + ConfigManager::encodeQueryValue(HostBridge::channelId()) +
                              "&dataVersion=" + ConfigManager::encodeQueryValue(HostBridge::clientVersion());
    const unsigned generation = generation_;
    ConfigManager::getInstance()->sendEventRequest(
        "getLottery", "", query, "getLottery", "lottery",
        [this, generation](const engine::HttpResponse& response) {
            if (generation != generation_) return;  // a request of an earlier data directory
            if (!response.succeed) {
                handleDownload(false, response.body);
                return;
            }
            const Parsed* parsed = RemoteFetch::result<Parsed>(response);
            handleParsed(parsed ? *parsed : parseBody(response.body));
        },
        RemoteFetch::parseWith(&parseBody));
}

Lottery::Parsed Lottery::parseBody(const std::string& body) {
    Parsed parsed;
    parsed.bytes = body.size();
    parsed.ok = parseDownload(body, parsed.rows, parsed.why);
    return parsed;
}

void Lottery::handleDownload(bool succeed, const std::string& body) {
    if (!succeed) {
        engine::log("HttpRequest FAILD!! err=%d", 0);
        return;
    }
    handleParsed(parseBody(body));
}

void Lottery::handleParsed(const Parsed& parsed) {
    if (!parsed.ok) {
        // The rows of the last good download stay; the next run asks again.
        engine::log("READ json!!! Error (%s, %zu bytes)", parsed.why.c_str(), parsed.bytes);
        return;
    }
    if (!replaceRows(parsed.rows)) return;
    if (requestedVersion_ >= 0) ConfigManager::getInstance()->lotteryVersion = requestedVersion_;
    ConfigManager::_checkStatus[ConfigManager::lottery] = 3;
}

bool Lottery::replaceRows(const std::vector<lotteryItem>& rows) {
    static const char kInsert[] =
        "insert into LOTTERY(TYPE,LEVEL,AWARD,BEGIN,END,COMPLETE,PROPS,TIMES) values(?,?,?,?,?,?,?,?);";
    // The delete and the inserts share one transaction, so the first false undoes them all.
    // AUTOINCREMENT does not reuse the IDs of committed rows, so an item read before a replacement
    // matches no new row when it is updated by ID afterwards.
    return eventdb::inTransaction(db(), [&] {
        if (!exec("delete from LOTTERY;", {})) return false;
        for (const lotteryItem& r : rows) {
            // The values must follow the column order of kInsert, since they are bound by
            // position.
            if (!exec(kInsert, {r.TYPE, r.LEVEL, r.AWARD, r.BEGIN, r.END, r.COMPLETE, r.PROPS, r.TIMES})) return false;
        }
        return true;
    });
}

std::vector<lotteryItem> Lottery::getActiveData(int type, bool activeOnly) {
    const long long t = now();
    // Type 0 stands for the active rows of types 0 to 3 together, whatever activeOnly says. Both
    // bounds are strict: with BEGIN 100 and END 200 a row is active from 101 to 199.
    if (type == 0) return select(sqlWith("WHERE TYPE<? AND BEGIN<? AND END>? ORDER BY TYPE DESC;").c_str(), {4, t, t});
    if (activeOnly) return select(sqlWith("WHERE TYPE=? AND BEGIN<? AND END>?;").c_str(), {type, t, t});
    return select(sqlWith("WHERE TYPE=? ORDER BY BEGIN ASC;").c_str(), {type});
}

std::vector<lotteryItem> Lottery::db_query(int type, int level, long long t) {
    if (type == POP_STAGE) {
        return select(sqlWith("WHERE TYPE=? AND LEVEL=? AND BEGIN<? AND END>?;").c_str(), {type, level, t, t});
    }
    // With rows at levels 5, 10 and 20, level 12 gives 10 and then 5, so front() is the highest
    // level reached.
    return select(sqlWith("WHERE TYPE=? AND LEVEL<=? AND BEGIN<? AND END>? ORDER BY LEVEL DESC;").c_str(),
                  {type, level, t, t});
}

std::vector<lotteryItem> Lottery::db_query(int type, long long t) {
    return select(sqlWith("WHERE TYPE=? AND BEGIN<? AND END>?;").c_str(), {type, t, t});
}

bool Lottery::db_setComplete(const lotteryItem& item, int complete) {
    engine::log("isComp====================%d", complete);
    // True means that the statement ran, also when no row has this ID.
    return exec("UPDATE LOTTERY SET COMPLETE=? WHERE ID=? ;", {complete, item.ID});
}

bool Lottery::db_setComplete(int type, int complete) {
    engine::log("isComp2====================%d", complete);
    const long long t = now();
    return exec("UPDATE LOTTERY SET COMPLETE=? WHERE TYPE=? AND BEGIN<? AND END>?;", {complete, type, t, t});
}

bool Lottery::db_setCount(int type, int value, bool isLevel) {
    engine::log("level====================%d", value);
    const long long t = now();
    // A column name cannot be bound as a parameter, hence two fixed statements.
    const char* sql = isLevel ? "UPDATE LOTTERY SET LEVEL=? WHERE TYPE=? AND BEGIN<? AND END>?;"
                              : "UPDATE LOTTERY SET TIMES=? WHERE TYPE=? AND BEGIN<? AND END>?;";
    return exec(sql, {value, type, t, t});
}

bool Lottery::db_setTimes(const lotteryItem& item, int times) {
    return exec("UPDATE LOTTERY SET TIMES=? WHERE ID=? ;", {times, item.ID});
}

bool Lottery::useBonusGift(const lotteryItem& item) {
    // The TIMES>0 condition keeps the count from going below 0. A row with no uses left is simply
    // not matched, and the result is still true.
    return exec("UPDATE LOTTERY SET TIMES=TIMES-1 WHERE ID=? AND TIMES>0;", {item.ID});
}

void Lottery::showPop(const lotteryItem& item) {
    engine::log("showPop ==== item.type ============= %d", item.TYPE);
    // The bridge logs whether the host took the call ("succeed" / "FAILD").
    PlatformMessage::showLotteryPopup(item.TYPE, item.LEVEL, item.AWARD, item.PROPS, ConfigManager::getInstance()->shareId);
    // Marked whatever the host answered; LevelUp and passStage skip rows whose COMPLETE is not 0,
    // so the popup is not fired twice.
    db_setComplete(item, 1);
}

int Lottery::getSkin() {
    // No active row and a failed query both come back empty and give the default board.
    const std::vector<lotteryItem> rows = db_query(POP_SKIN, now());
    return rows.empty() ? 0 : rows.front().LEVEL;
}

lotteryItem Lottery::getBonusGift(int value) {
    for (const lotteryItem& row : db_query(POP_BONUS_GIFT, now())) {
        if (row.LEVEL == value && row.TIMES > 0) return row;
    }
    // IDs assigned by the table start at 1, so -1 cannot be mistaken for a stored row.
    lotteryItem none;
    none.ID = -1;
    return none;
}

void Lottery::LevelUp(unsigned level, unsigned /*exp*/, bool initial) {
    if (initial) return;
    const std::vector<lotteryItem> rows = db_query(POP_LEVEL, static_cast<int>(level), now());
    // Only the highest matching row counts. If the row for level 10 has been shown, reaching 12
    // fires nothing, even when the row for level 5 is still unshown.
    if (rows.empty() || rows.front().COMPLETE != 0) return;
    engine::log("LevelUp %d", static_cast<int>(level));
    showPop(rows.front());
}

void Lottery::reachScore(int score) {
    for (const lotteryItem& row : db_query(TASK_SCORE, score, now())) {
        if (row.COMPLETE != 0 || row.TIMES <= 0) continue;
        engine::log("reachScore %d", row.LEVEL);
        db_setComplete(row, 1);
    }
}

void Lottery::passStage(int stage) {
    const std::vector<lotteryItem> rows = db_query(POP_STAGE, stage, now());
    if (rows.empty() || rows.front().COMPLETE != 0) return;
    if (host_ && host_->activityRunning()) return;
    engine::log("passStage %d", stage);
    showPop(rows.front());
}
