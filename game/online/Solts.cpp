// The slot machine's database and download: tables SOLTS and AWARD in "Solts.db" through
// prepared statements with bound values, a download replacing both in one transaction,
// the offers of a stage and the weighted award draw.
#include "game/online/Solts.h"

#include <json/json.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "game/bridge/HostBridge.h"
#include "game/content/Utils.h"
#include "game/online/ConfigManager.h"
#include "game/online/EventDatabase.h"
#include "game/online/RemoteFetch.h"

namespace {

// The tables as every version of the game has created them; existing files keep them.
const char kCreateSolts[] =
    "CREATE TABLE IF NOT EXISTS SOLTS(ID INTEGER PRIMARY KEY   autoincrement ,TIMES          INT  NOT NULL,"
    "COMPLETE       INT  NOT NULL,POS            INT  NOT NULL,STARS\t\t\tINT\t NOT NULL,BEGIN\t\t\tINT\t NOT NULL,"
    "END\t\t\tINT\t NOT NULL,DOUBLE\t\t\tINT\t NOT NULL);";
const char kCreateAward[] =
    "CREATE TABLE IF NOT EXISTS AWARD(ID INTEGER PRIMARY KEY   autoincrement ,TYPE\t\t\tINT\t NOT NULL,"
    "NUMBER      INT  NOT NULL,WEIGHT\t\t\tINT\t NOT NULL);";

// ID order is the order of insertion, so the rows come back in the same order after a reload;
// getAward needs that for a seed to give the same draws.
const char kSelectAwards[] = "SELECT ID,TYPE,NUMBER,WEIGHT FROM AWARD ORDER BY ID LIMIT ?;";
// Both date bounds are exclusive, and the parameters are stage, now, now. With BEGIN 100 and END
// 200 an offer runs from 101 to 199; with TIMES 3 it is offered while COMPLETE is 0, 1 or 2.
const char kSelectOffers[] =
    "SELECT ID,TIMES,COMPLETE,POS,STARS,BEGIN,END,DOUBLE FROM SOLTS "
    "WHERE POS=? AND BEGIN<? AND END>? AND TIMES > COMPLETE ORDER BY ID;";

// What an offer may carry: openings and prices are small counts, stages are positive.
constexpr int kMaxTimes = 1000;
constexpr int kMaxStars = 10000;
constexpr int kMaxStage = 100000000;

long long nowSeconds() { return static_cast<long long>(engine::Clock::nowSeconds()); }

// Searches the same itemArr as SlotLayer::itemPosition, so an accepted type has a place on the
// reel.
bool showable(int type) { return std::find(std::begin(itemArr), std::end(itemArr), type) != std::end(itemArr); }

// An award the machine can show and pay: a reel type, 1 to 99 of it, a bounded weight.
bool usableAward(const Solts::AwardItem& a) {
    return showable(a.type) && a.number >= 1 && a.number <= Solts::kMaxNumber && a.weight <= Solts::kMaxWeight;
}

// Unlike a subscript on a non-const value, find adds nothing and gives null for an absent key.
// JsonCpp accepts it on an object or a null value only, so callers test isObject first.
const Json::Value* member(const Json::Value& object, const char* key) {
    return object.find(key, key + std::strlen(key));
}

// An integer member: absent reads as 0; present, it must be an int in [low, high].
bool readInt(const Json::Value& object, const char* key, int low, int high, int& into) {
    const Json::Value* value = member(object, key);
    into = 0;
    // An absent key skips the range test, so a required value needs a check of its own: a missing
    // award number passes here as 0 and is then refused by usableAward.
    if (!value) return true;
    if (!value->isInt()) return false;
    into = value->asInt();
    return into >= low && into <= high;
}

// A date member ("year-month-day-hour-minute"): absent reads as 0 (never active).
bool readDate(const Json::Value& object, const char* key, long long& into) {
    const Json::Value* value = member(object, key);
    into = 0;
    if (!value) return true;
    if (!value->isString()) return false;
    // A date that does not parse is a bad row, not a row without a date.
    return Utils::parseDate(value->asString(), into);
}

bool readAwards(const Json::Value& array, std::vector<Solts::AwardItem>& out, std::string& why) {
    if (array.size() > static_cast<Json::ArrayIndex>(Solts::kMaxAwards)) {
        why = std::to_string(array.size()) + " awards";
        return false;
    }
    size_t skipped = 0;
    std::string first;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& element = array[i];
        Solts::AwardItem item;
        item.id = static_cast<int>(i);
        // Any weight up to the bound is taken; those of 0 or less are never drawn.
        const bool good = element.isObject() && readInt(element, "type", 0, 99, item.type) &&
                          readInt(element, "number", 0, Solts::kMaxNumber, item.number) &&
                          readInt(element, "weight", -Solts::kMaxWeight, Solts::kMaxWeight, item.weight) &&
                          usableAward(item);
        // An award the reel cannot show or that pays nothing costs only its own row.
        if (!good) {
            if (skipped++ == 0) first = "award " + std::to_string(i) + " is malformed";
            continue;
        }
        out.push_back(item);
    }
    if (skipped > 0 && out.empty()) {
        why = first;
        return false;
    }
    if (skipped > 0)
        engine::log("solts: %zu of %u awards skipped, the others kept (first: %s)", skipped, array.size(), first.c_str());
    return true;
}

bool readOffers(const Json::Value& array, std::vector<Solts::SoltsItem>& out, std::string& why) {
    if (array.size() > static_cast<Json::ArrayIndex>(Solts::kMaxSlotRows)) {
        why = std::to_string(array.size()) + " slot rows";
        return false;
    }
    size_t skipped = 0;
    std::string first;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& element = array[i];
        Solts::SoltsItem item;
        item.id = static_cast<int>(i);
        bool good = element.isObject() && readInt(element, "times", 0, kMaxTimes, item.times) &&
                    readInt(element, "pos", 0, kMaxStage, item.pos) &&
                    readInt(element, "stars", 0, kMaxStars, item.stars) && readDate(element, "begin", item.begin) &&
                    readDate(element, "end", item.end);
        // The server has always spelt it so.
        const Json::Value* doubled = good ? member(element, "doubel") : nullptr;
        if (doubled && !doubled->isBool()) good = false;
        if (!good) {
            if (skipped++ == 0) first = "slot row " + std::to_string(i) + " is malformed";
            continue;
        }
        item.isDouble = doubled && doubled->asBool();
        out.push_back(item);
    }
    if (skipped > 0 && out.empty()) {
        why = first;
        return false;
    }
    if (skipped > 0)
        engine::log("solts: %zu of %u slot rows skipped, the others kept (first: %s)", skipped, array.size(), first.c_str());
    return true;
}

}  // namespace

Solts* Solts::getInstance() {
    static Solts* instance = new Solts();  // lives for the whole process
    return instance;
}

// Goes back to the unopened state, so the next db() call tries the file again even after a
// failure. Raising the generation makes the callback in download drop a reply still on its way.
void Solts::reset() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    openTried_ = false;
    awardCache_.clear();
    awardsStale_ = true;
    ++generation_;
}

sqlite3* Solts::db() {
    if (db_ || openTried_) return db_;
    openTried_ = true;
    bool rebuilt = false;
    // A file that cannot be used is kept aside and made anew; one that cannot even be
    // opened is said once and then left alone: the game runs on without the machine.
    db_ = eventdb::openChecked("Solts.db", {"SOLTS", "AWARD"}, {kCreateSolts, kCreateAward},
                               {kSelectAwards, kSelectOffers}, rebuilt);
    if (rebuilt) ConfigManager::getInstance()->forgetDownload(ConfigManager::slots);
    return db_;
}

bool Solts::exec(const char* sql, const std::vector<long long>& values) {
    sqlite3* handle = db();
    if (!handle) return false;  // already said when it was opened
    const bool ok = eventdb::exec(handle, sql, values);
    // A successful statement marks the award cache stale even when it changed SOLTS only; that
    // costs one more read and misses no change made through here.
    if (ok) awardsStale_ = true;
    return ok;
}

bool Solts::parseAwards(const std::string& body, std::vector<AwardItem>& out, std::string& why) {
    Json::Value root;
    if (!ConfigManager::parseReply(body, root) || !root.isArray()) {
        why = "not a JSON array";
        return false;
    }
    return readAwards(root, out, why);
}

Solts::Parsed Solts::parseBody(const std::string& body) {
    Parsed parsed;
    parsed.bytes = body.size();
    SoltsAward& out = parsed.data;
    std::string& why = parsed.why;
    Json::Value root;
    if (!ConfigManager::parseReply(body, root) || !root.isObject()) {
        std::string bounds;
        // A list past its row limit is said as such; it was refused before any tree was built.
        if (body.find('\0') == std::string::npos &&
            ConfigManager::checkBounds(body, kMaxSlotRows, bounds) == ConfigManager::Bounds::over) {
            why = "solts parse error (" + bounds + ")";
        } else {
            why = "solt json format Error";
        }
        return parsed;
    }
    if (root.empty()) {  // no machine at the moment
        parsed.ok = true;
        return parsed;
    }
    const Json::Value* award = member(root, "award");
    const Json::Value* slots = member(root, "slots");
    if ((award && !award->isArray()) || (slots && !slots->isArray())) {
        why = std::string("solts parse error (\"") + (award && !award->isArray() ? "award" : "slots") +
              "\" is not an array)";
        return parsed;
    }
    std::string detail;
    if ((slots && !readOffers(*slots, out.slots, detail)) || (award && !readAwards(*award, out.awards, detail))) {
        why = "solts parse error (" + detail + ")";
        return parsed;
    }
    parsed.localAwards = out.awards.empty();
    parsed.ok = true;
    return parsed;
}

// The award table of the asset "slots.json" for a download that brought none.
static bool takeLocalAwards(Solts::Parsed& parsed) {
    if (!parsed.ok || !parsed.localAwards) return parsed.ok;
    parsed.localAwards = false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string detail;
    if (!files->isFileExist("slots.json")) {
        parsed.why = "local solts not Exist";
    } else if (!Solts::parseAwards(files->getStringFromFile("slots.json"), parsed.data.awards, detail)) {
        parsed.why = "local solts parse error (" + detail + ")";
    } else {
        return true;
    }
    parsed.ok = false;
    parsed.data = Solts::SoltsAward();
    return false;
}

bool Solts::parseDownload(const std::string& body, SoltsAward& out, std::string& why) {
    Parsed parsed = parseBody(body);
    takeLocalAwards(parsed);
    out = std::move(parsed.data);
    if (!parsed.ok) {
        out = SoltsAward();
        why = parsed.why;
    }
    return parsed.ok;
}

void Solts::check() {
    if (ConfigManager::_checkStatus[ConfigManager::slots] != 1) return;
    ConfigManager::_checkStatus[ConfigManager::slots] = 2;
    // The version these tables come with, whatever a later announcement says meanwhile.
    requestedVersion_ = ConfigManager::getInstance()->slotsVersion;
    download();
}

void Solts::download() {
    const std::string query = "?channel=" + ConfigManager::encodeQueryValue(HostBridge::channelId()) +
                              "&game_id=default&dataVersion=" + ConfigManager::encodeQueryValue(HostBridge::clientVersion());
    const unsigned generation = generation_;
    ConfigManager::getInstance()->sendEventRequest(
        "getSlots", "", query, "getSlots", "slots",
        [this, generation](const engine::HttpResponse& response) {
            if (generation != generation_) return;  // a request of an earlier data directory
            const Parsed* parsed = response.succeed ? RemoteFetch::result<Parsed>(response) : nullptr;
            if (!parsed) {
                handleDownload(response.succeed, response.body, response.responseCode);
                return;
            }
            handleParsed(*parsed);
        },
        RemoteFetch::parseWith(&parseBody));
}

void Solts::handleDownload(bool succeed, const std::string& body, long code) {
    if (!succeed) {
        if (code == 0) {
            engine::log("HttpRequest FAILD!!");
        } else {
            engine::log("HttpRequest FAILD!! err=%ld", code);
        }
        return;
    }
    handleParsed(parseBody(body));
}

void Solts::handleParsed(Parsed parsed) {
    if (!takeLocalAwards(parsed)) {
        // The tables of the last good download stay; the next run asks again.
        engine::log("%s (%zu bytes)", parsed.why.c_str(), parsed.bytes);
        return;
    }
    const SoltsAward& data = parsed.data;
    if (data.slots.empty() && data.awards.empty()) engine::log("Solt zero!!!");
    if (!replaceRows(data)) {
        if (!db()) engine::log("solts not stored: no database");
        return;
    }
    if (data.slots.empty() && !data.awards.empty()) engine::log("solt error , no data");
    if (requestedVersion_ >= 0) ConfigManager::getInstance()->slotsVersion = requestedVersion_;
    ConfigManager::_checkStatus[ConfigManager::slots] = 3;
}

bool Solts::replaceRows(const SoltsAward& data) {
    sqlite3* handle = db();
    if (!handle) return false;
    static const char kInsertSlot[] =
        "INSERT INTO SOLTS(TIMES,COMPLETE,POS,STARS,DOUBLE,BEGIN,END) values(?,?,?,?,?,?,?);";
    static const char kInsertAward[] = "INSERT INTO AWARD(TYPE,NUMBER,WEIGHT) values(?,?,?);";
    const bool ok = eventdb::inTransaction(handle, [&] {
        if (!exec("delete from SOLTS;", {}) || !exec("delete from AWARD;", {})) return false;
        for (const SoltsItem& s : data.slots) {
            // COMPLETE starts at 0 again, so after a stored download the offers have all their
            // openings back and begin with a free draw.
            if (!exec(kInsertSlot, {s.times, 0, s.pos, s.stars, s.isDouble ? 1 : 0, s.begin, s.end})) return false;
        }
        for (const AwardItem& a : data.awards) {
            if (!exec(kInsertAward, {a.type, a.number, a.weight})) return false;
        }
        return true;
    });
    awardsStale_ = true;
    return ok;
}

const std::vector<Solts::AwardItem>& Solts::awards() {
    if (!awardsStale_) return awardCache_;
    awardCache_.clear();
    sqlite3* handle = db();
    // awardsStale_ stays true here, so the next call tries again. A failed query below counts as
    // read instead and leaves the cache empty until a successful exec or a reset.
    if (!handle) return awardCache_;
    const bool ok = eventdb::query(handle, kSelectAwards, {kMaxAwards}, [this](sqlite3_stmt* stmt) {
        AwardItem item;
        item.id = sqlite3_column_int(stmt, 0);
        item.type = sqlite3_column_int(stmt, 1);
        item.number = sqlite3_column_int(stmt, 2);
        item.weight = sqlite3_column_int(stmt, 3);
        // A stored row the machine could not show or pay is never drawn.
        if (usableAward(item)) awardCache_.push_back(item);
    });
    if (!ok) awardCache_.clear();
    awardsStale_ = false;
    return awardCache_;
}

// Read from the database at each call, without a cache, since the result depends on the time and
// on COMPLETE.
std::vector<Solts::SoltsItem> Solts::offers(int stage) {
    std::vector<SoltsItem> rows;
    sqlite3* handle = db();
    if (!handle) return rows;
    const long long t = nowSeconds();
    const bool ok = eventdb::query(handle, kSelectOffers, {stage, t, t}, [&rows](sqlite3_stmt* stmt) {
        SoltsItem item;
        item.id = sqlite3_column_int(stmt, 0);
        item.times = sqlite3_column_int(stmt, 1);
        item.complete = sqlite3_column_int(stmt, 2);
        item.pos = sqlite3_column_int(stmt, 3);
        item.stars = sqlite3_column_int(stmt, 4);
        item.begin = sqlite3_column_int64(stmt, 5);
        item.end = sqlite3_column_int64(stmt, 6);
        item.isDouble = sqlite3_column_int(stmt, 7) != 0;
        // A stored price outside what a download may carry is not offered.
        if (item.stars >= 0 && item.stars <= kMaxStars && item.complete >= 0) rows.push_back(item);
    });
    if (!ok) rows.clear();
    return rows;
}

Solts::AwardItem Solts::getAward() {
    const std::vector<AwardItem>& table = awards();
    std::vector<size_t> pool;
    for (size_t i = 0; i < table.size(); ++i) {
        // An award goes in once per unit of weight: weights 1, 0 and 3 give the pool 0, 2, 2, 2,
        // so the first award has a chance of 1 in 4 and the second none. A negative weight adds
        // nothing either.
        for (int n = 0; n < table[i].weight; ++n) pool.push_back(i);
    }
    if (pool.empty()) return AwardItem();
    // The classic library shuffle, driven by rand() so that a fixed seed replays the draws.
    for (size_t i = 1; i < pool.size(); ++i) {
        // j lies in 0 to i, so an entry may stay where it is. The shuffle leaves the odds alone
        // but uses up rand(): a pool of 4 takes 3 calls here and 1 for the pick below, and a
        // change in that number would alter what a seed replays.
        const size_t j = static_cast<size_t>(std::rand()) % (i + 1);
        std::swap(pool[i], pool[j]);
    }
    return table[pool[static_cast<size_t>(std::rand()) % pool.size()]];
}

Solts::SoltsData Solts::getSoltData(int stage) {
    SoltsData data;
    const std::vector<SoltsItem> rows = offers(stage);
    if (rows.empty()) return data;
    // Drawn to learn whether the table can pay at all; SlotLayer draws anew at each accepted
    // press. This call moves rand() on too, which counts when a seed is replayed.
    data.award = getAward();
    // An award table with nothing to draw would make a machine that pays nothing.
    if (data.award.number <= 0) return data;
    data.valid = true;
    // The row with the lowest ID wins when offers overlap. Stars of 0 make the machine use its own
    // price list, and a complete of 0 makes the first draw free.
    data.isDouble = rows.front().isDouble;
    data.stars = rows.front().stars;
    data.complete = rows.front().complete;
    return data;
}

// Counts an opening on each row of the stage whose dates are current, not just on the one
// getSoltData chose: with two overlapping offers both COMPLETE values go up by 1.
bool Solts::finishOnce(int stage) {
    const long long t = nowSeconds();
    const bool ok = exec("UPDATE SOLTS SET COMPLETE=COMPLETE+1 WHERE POS=? AND BEGIN<? AND END>?;", {stage, t, t});
    if (ok) awardsStale_ = true;
    return ok;
}
