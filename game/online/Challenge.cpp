// The challenge state: the local table and its weekly draw, the online list with its time
// windows, the download of that list, acceptance, completion and the one-time claim.
#include "game/online/Challenge.h"

#include <json/json.h>
#include <rapidjson/document.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/online/ConfigManager.h"
#include "game/online/RemoteFetch.h"
#include "game/persistence/SettingsKeys.h"
#include "game/bridge/HostBridge.h"

namespace {

// A list longer than this is not a challenge list the server means to send.
constexpr size_t kMaxEntries = 1000;
// Awards above this are no reward the server means (and would overflow the level's share).
constexpr int kMaxAward = 100000;
// Bits of the stored claim ("challengeClaimDue").
constexpr int kLocalClaimBit = 1;
// The bits combine: a stored 3 means both a local and an online reward wait to be claimed.
constexpr int kOnlineClaimBit = 2;

long long nowSeconds() { return static_cast<long long>(engine::Clock::nowSeconds()); }

int playerLevel() { return static_cast<int>(PersonalProfile::getInstance()->getLevel()); }

// An integer member of a local-table row: present and an int.
bool readLocalInt(const Json::Value& row, const char* key, int& into) {
    // Unlike operator[], find returns null for an absent key, so a missing member can be told from
    // a wrong one. The row must already be known to be an object.
    const Json::Value* value = row.find(key, key + std::strlen(key));
    if (!value || !value->isInt()) return false;
    into = value->asInt();
    return true;
}

// A member of a saved or downloaded entry: absent reads as 0; present, it must be an integer.
template <typename Int>
bool readJsonMember(const Json::Value& row, const char* key, Int& into) {
    const Json::Value* value = row.find(key, key + std::strlen(key));
    into = 0;
    if (!value) return true;
    // The field's width picks the check. A value of 3000000000 passes for a 64-bit field, but for
    // an int field it makes the read fail instead of being cut down.
    if constexpr (sizeof(Int) == sizeof(long long)) {
        if (!value->isInt64()) return false;
        into = value->asInt64();
    } else {
        if (!value->isInt()) return false;
        into = value->asInt();
    }
    return true;
}

// Whether any object in the document names a member twice; walked with a stack of its
// own, as deep documents are parsed.
bool hasDuplicateKey(const rapidjson::Value& root) {
    std::vector<const rapidjson::Value*> pending{&root};
    std::set<std::string_view> names;
    while (!pending.empty()) {
        const rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsObject()) {
            names.clear();
            for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it) {
                if (!names.emplace(it->name.GetString(), it->name.GetStringLength()).second) return true;
                pending.push_back(&it->value);
            }
        } else if (value->IsArray()) {
            for (const rapidjson::Value& element : value->GetArray()) pending.push_back(&element);
        }
    }
    return false;
}

// The same rule as readJsonMember for the download's parser. FindMember needs an object, so
// callers test IsObject first.
template <typename Int>
bool readDocMember(const rapidjson::Value& row, const char* key, Int& into) {
    into = 0;
    auto it = row.FindMember(key);
    if (it == row.MemberEnd()) return true;
    if constexpr (sizeof(Int) == sizeof(long long)) {
        if (!it->value.IsInt64()) return false;
        into = it->value.GetInt64();
    } else {
        if (!it->value.IsInt()) return false;
        into = it->value.GetInt();
    }
    return true;
}

}  // namespace

// Gives the object without loading it, which lets resetInstance clear the state without first
// reading the store and files. Other code goes through GetInstance.
Challenge* Challenge::instance() {
    static Challenge* only = new Challenge();  // lives for the whole process
    return only;
}

Challenge* Challenge::GetInstance() {
    Challenge* challenge = instance();
    challenge->ensureLoaded();
    return challenge;
}

void Challenge::resetInstance() { instance()->reset(); }

void Challenge::dropListener(const ChallengeListener* listener) {
    Challenge* challenge = instance();
    if (challenge->listener_ == listener) challenge->listener_ = nullptr;
}

void Challenge::ensureLoaded() {
    if (loaded_) return;
    // Set before load, because load can reach the play layer through the indicator dot; a call
    // that comes back here then returns at once.
    loaded_ = true;
    load();
    if (!listening_) {
        listening_ = true;
        PersonalProfile::getInstance()->AddListener(this);
    }
}

void Challenge::reset() {
    // hasInstance is asked first so that a reset does not create a profile merely to leave its
    // listener list.
    if (listening_ && PersonalProfile::hasInstance()) PersonalProfile::getInstance()->RemoveListener(this);
    // Downloads still under way carry the old number and are dropped when they answer.
    ++generation_;
    loaded_ = false;
    listening_ = false;
    localClaimPending_ = false;
    claimReadyOnline_ = false;
    enabledByServer_ = false;
    tableRead_ = false;
    localChallenges_.clear();
    onlineChallenges_.clear();
    currentOnline_ = ChallengeEntry{};
}

void Challenge::load() {
    savePath_ = engine::FileUtils::getInstance()->writablePathFor("challenge.json");
    auto* store = engine::UserDefault::getInstance();
    challengeIndex_ = store->getIntegerForKey(keys::kChallengeIndex, -1);
    hasUnread_ = store->getBoolForKey(keys::kHasUnreadNews, true);
    nextChallengeTime_ = store->getInteger64ForKey(keys::kNextChallengeTime, 0);
    challengeState_ = store->getIntegerForKey(keys::kChallengeState, kLocalInitial);
    onlineState_ = store->getIntegerForKey(keys::kOnlineState, kOnlineNone);
    const int claimDue = store->getIntegerForKey(keys::kChallengeClaimDue, 0);
    if (challengeState_ < kLocalInitial || challengeState_ > kLocalFinished) challengeState_ = kLocalInitial;
    if (onlineState_ < kOnlineNone || onlineState_ > kOnlineAccepted) onlineState_ = kOnlineNone;
    localClaimPending_ = (claimDue & kLocalClaimBit) != 0 && challengeState_ == kLocalFinished;
    claimReadyOnline_ = (claimDue & kOnlineClaimBit) != 0 && onlineState_ == kOnlineAccepted;
    loadSavedList();
    // The saved list brings back the online goal of an earlier run, inside its window.
    if (onlineState_ != kOnlineNone) checkOnlineChallenge();
}

const std::map<int, ChallengeEntry>& Challenge::localChallenges() const {
    if (!tableRead_) loadLocalTable();
    return localChallenges_;
}

void Challenge::dropUnknownIndex() {
    if (challengeIndex_ == -1 || localChallenges().count(challengeIndex_)) return;
    challengeIndex_ = -1;
    // Zero makes the time test in checkLocalChallenge pass, so a new goal is drawn in the same
    // call.
    nextChallengeTime_ = 0;
    challengeState_ = kLocalInitial;
    localClaimPending_ = false;
    save();
}

void Challenge::loadLocalTable() const {
    // Set before reading, so a missing or damaged table is not read again on each access; reset
    // allows another try.
    tableRead_ = true;
    localChallenges_.clear();
    auto* files = engine::FileUtils::getInstance();
    Json::Value root;
    const bool read = files->isFileExist("challenge.json") &&
                      ConfigManager::parseReply(files->getStringFromFile("challenge.json"), root) && root.isObject() &&
                      root["data"].isArray();
    if (!read) {
        engine::log("READ challenge!!! Error");
        return;
    }
    for (const Json::Value& row : root["data"]) {
        ChallengeEntry entry;
        int index = 0;
        if (!row.isObject() || !readLocalInt(row, "index", index) || !readLocalInt(row, "stage", entry.stage) ||
            !readLocalInt(row, "base", entry.award)) {
            engine::log("READ challenge!!! Error");
            // One bad row empties the whole table, so no half-read table is used.
            localChallenges_.clear();
            return;
        }
        // Rows carry no level of their own, so a local goal asks for level 1. Of two rows with the
        // same index the later one wins.
        entry.level = 1;
        localChallenges_[index] = entry;
    }
}

void Challenge::loadSavedList() {
    onlineChallenges_.clear();
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExistInWritablePath("challenge.json")) return;
    Json::Value root;
    std::vector<ChallengeEntry> entries;
    // The size is tested before any entry is built, and the loop stops at the first bad row. The
    // entries gathered so far are then dropped, leaving the list empty as cleared above.
    bool good = ConfigManager::parseReply(files->getStringFromFile(savePath_), root) && root.isArray() &&
                root.size() <= kMaxEntries;
    for (Json::ArrayIndex i = 0; good && i < root.size(); ++i) {
        const Json::Value& row = root[i];
        ChallengeEntry e;
        good = row.isObject() && readJsonMember(row, "level", e.level) && readJsonMember(row, "stage", e.stage) &&
               readJsonMember(row, "award", e.award) && readJsonMember(row, "begin", e.begin) &&
               readJsonMember(row, "end", e.end) && e.award >= 0 && e.award <= kMaxAward;
        entries.push_back(e);
    }
    if (!good) {
        engine::log("challenge list %s is damaged, no online challenge", savePath_.c_str());
        return;
    }
    onlineChallenges_ = std::move(entries);
}

void Challenge::save() {
    writeKeys();
    engine::UserDefault::getInstance()->flush();
}

void Challenge::writeKeys() {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(keys::kChallengeIndex, challengeIndex_);
    store->setBoolForKey(keys::kHasUnreadNews, hasUnread_);
    store->setInteger64ForKey(keys::kNextChallengeTime, nextChallengeTime_);
    store->setIntegerForKey(keys::kChallengeState, challengeState_);
    store->setIntegerForKey(keys::kOnlineState, onlineState_);
    store->setIntegerForKey(keys::kChallengeClaimDue,
                            (localClaimPending_ ? kLocalClaimBit : 0) | (claimReadyOnline_ ? kOnlineClaimBit : 0));
}

bool Challenge::onlineClosed() { return ConfigManager::getInstance()->closeAllChallenge; }

// While the server's switch closes the online side, each reader falls back to the local goal, but
// onlineState_ keeps its value.
bool Challenge::onlineInUse() const { return onlineState_ != kOnlineNone && !onlineClosed(); }

void Challenge::checkChallenge() {
    // A downloaded entry whose window has begun since is found here, not only at a download.
    if (onlineInUse() || (!onlineClosed() && !onlineChallenges_.empty())) checkOnlineChallenge();
    checkLocalChallenge();
}

long long Challenge::endOfWeek(long long now) {
    std::tm t = engine::Clock::localTime(now);
    // The midnight after the week's Sunday as a calendar date, not a count of 86,400-second
    // days: a week with a daylight-saving change has an hour more or less.
    t.tm_mday += (7 - t.tm_wday) % 7 + 1;
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 0;
    t.tm_isdst = -1;
    const long long midnight = engine::Clock::fromLocalTime(t);
    return midnight > now ? midnight : now + 7 * 86400;
}

void Challenge::checkLocalChallenge() {
    dropUnknownIndex();
    const long long now = nowSeconds();
    if (now < nextChallengeTime_) return;
    nextChallengeTime_ = endOfWeek(now);
    MakeNewChallenge();
    save();
}

// Each band must hold exactly five different indexes: MakeNewChallenge picks with a remainder of 5
// and repeats until the pick differs from the last goal. Level 35, for example, draws from 3, 5,
// 7, 9 and 10.
std::vector<int> Challenge::candidatesForLevel(int level) {
    if (level <= 9) return {0, 1, 2, 3, 4};
    if (level <= 29) return {2, 4, 5, 6, 8};
    if (level <= 49) return {3, 5, 7, 9, 10};
    if (level <= 69) return {4, 6, 9, 10, 12};
    return {5, 7, 10, 12, 13};
}

void Challenge::MakeNewChallenge() {
    const std::vector<int> candidates = candidatesForLevel(playerLevel());
    int index = challengeIndex_;
    while (index == challengeIndex_) index = candidates[static_cast<size_t>(std::rand() % 5)];
    challengeIndex_ = index;
    // A reward of the previous goal that was never claimed lapses here.
    localClaimPending_ = false;
    save();
    setUnread(true);
    showIndicatorDot();
    // A drawn goal is active at once and needs no call to ActiveChallenge.
    challengeState_ = kLocalActive;
    save();
}

void Challenge::checkOnlineChallenge() {
    engine::log("checkOnlineChallenge=%d", static_cast<int>(onlineChallenges_.size()));
    const long long now = nowSeconds();
    std::vector<ChallengeEntry> kept;
    // A reached goal is paid before anything replaces it, whatever the clock says meanwhile:
    // its window ending, or the clock set back before its beginning, loses no earned reward.
    if (onlineState_ == kOnlineAccepted && claimReadyOnline_ && currentOnline_ == ChallengeEntry{}) {
        // Loaded by a new run: the reached goal is the one current by the list's rule, or,
        // with the clock outside every window since, the last one listed.
        for (const ChallengeEntry& e : onlineChallenges_)
            if (e.begin <= now && e.end > now) currentOnline_ = e;
        if (currentOnline_ == ChallengeEntry{} && !onlineChallenges_.empty()) currentOnline_ = onlineChallenges_.back();
    }
    if (onlineState_ == kOnlineAccepted && claimReadyOnline_ && !(currentOnline_ == ChallengeEntry{})) {
        for (const ChallengeEntry& e : onlineChallenges_)
            if (e.end > now || e == currentOnline_) kept.push_back(e);
        onlineChallenges_ = std::move(kept);
        writeList();
        return;
    }
    bool found = false;
    for (const ChallengeEntry& e : onlineChallenges_) {
        if (e.end <= now) continue;
        kept.push_back(e);
        if (e.begin > now) continue;
        engine::log("Found new cha=%d", e.award);
        if (onlineState_ == kOnlineNone) {
            onlineState_ = kOnlineFound;
            save();
            setUnread(true);
            showIndicatorDot();
        }
        currentOnline_ = e;
        found = true;
    }
    if (!found && onlineState_ != kOnlineNone) {
        onlineState_ = kOnlineNone;
        claimReadyOnline_ = false;
        save();
    }
    onlineChallenges_ = std::move(kept);
    writeList();
}

void Challenge::writeList() {
    Json::Value root(Json::arrayValue);
    for (const ChallengeEntry& e : onlineChallenges_) {
        Json::Value row(Json::objectValue);
        row["level"] = e.level;
        row["stage"] = e.stage;
        row["award"] = e.award;
        row["begin"] = static_cast<Json::Int64>(e.begin);
        row["end"] = static_cast<Json::Int64>(e.end);
        root.append(row);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, root);
    std::FILE* file = savePath_.empty() ? nullptr : std::fopen(savePath_.c_str(), "wb");
    if (!file) {
        engine::log("open file FAILD:%s - %s", savePath_.c_str(), std::strerror(errno));
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write. The result of fclose counts too, since buffered
    // data may fail to reach the disk only then.
    if (std::fclose(file) != 0 || !written) engine::log("open file FAILD:%s - %s", savePath_.c_str(), std::strerror(errno));
}

int Challenge::CurrentState() const { return onlineInUse() ? onlineState_ : challengeState_; }

ChallengeEntry Challenge::CurrentChallenge() const {
    if (onlineInUse()) return currentOnline_;
    auto it = localChallenges().find(challengeIndex_);
    return it == localChallenges().end() ? ChallengeEntry{} : it->second;
}

// Whole tens of the level add to the award: award 20 at level 37 gives 23. The level is read at
// each call, so the sum can grow between acceptance and claim.
int Challenge::TotalAward() const { return CurrentChallenge().award + playerLevel() / 10; }

long long Challenge::getNextNewTime() const {
    const long long now = nowSeconds();
    if (!onlineInUse()) {
        // The week's renewal, unless a downloaded window opens before it and takes precedence.
        long long next = nextChallengeTime_;
        if (!onlineClosed())
            for (const ChallengeEntry& e : onlineChallenges_)
                if (e.begin > now && e.end > e.begin && e.begin < next) next = e.begin;
        return next;
    }
    // The current window's end, unless an entry later in the list opens before it: the last
    // active entry is the current one.
    long long next = currentOnline_.end;
    bool later = false;
    for (const ChallengeEntry& e : onlineChallenges_) {
        if (e == currentOnline_) {
            later = true;
        } else if (later && e.begin > now && e.end > e.begin && e.begin < next) {
            next = e.begin;
        }
    }
    return next;
}

long long Challenge::hoursUntilNextNew() const {
    const long long left = getNextNewTime() - nowSeconds();
    // Whole hours rounded up: "1 h" for the last minutes, never more than 168 for a week.
    return left <= 0 ? 0 : (left + 3599) / 3600;
}

void Challenge::setUnread(bool flag) {
    hasUnread_ = flag;
    save();
}

void Challenge::ActiveChallenge() {
    if (!onlineInUse()) {
        challengeState_ = kLocalActive;
        save();
        const ChallengeEntry e = CurrentChallenge();
        HostBridge::trackEvent(stringFormat("接受本地活动:等级%d完成关卡%d获得%d", e.level, e.stage, e.award));
        traceStep("accept", TotalAward());
    } else if (onlineState_ == kOnlineFound) {
        onlineState_ = kOnlineAccepted;
        save();
        HostBridge::trackEvent(stringFormat("接受在线活动:等级%d完成关卡%d获得%d", currentOnline_.level, currentOnline_.stage, currentOnline_.award));
        traceStep("accept", TotalAward());
    }
}

void Challenge::FinishChallenge() {
    const ChallengeEntry e = CurrentChallenge();
    HostBridge::trackEvent(stringFormat("完成本地活动:等级%d完成关卡%d获得%d", e.level, e.stage, e.award));
    challengeState_ = kLocalFinished;
    localClaimPending_ = true;
    save();
    traceStep("complete", TotalAward());
    openFinishedPanel();
}

void Challenge::finishOnline() {
    if (onlineState_ == kOnlineNone) return;
    // onlineInUse is false from here on, so retireOnline works from currentOnline_ directly and
    // not through CurrentChallenge.
    onlineState_ = kOnlineNone;
    save();
    retireOnline();
}

void Challenge::retireOnline() {
    HostBridge::trackEvent(stringFormat("完成在线活动:等级%d完成关卡%d获得%d", currentOnline_.level, currentOnline_.stage, currentOnline_.award));
    for (auto it = onlineChallenges_.begin(); it != onlineChallenges_.end(); ++it) {
        if (it->level == currentOnline_.level && it->stage == currentOnline_.stage && it->award == currentOnline_.award &&
            it->begin == currentOnline_.begin && it->end != 0 && currentOnline_.end != 0) {
            onlineChallenges_.erase(it);
            break;
        }
    }
    writeList();
}

bool Challenge::isClaimPending() const {
    if (onlineInUse()) return onlineState_ == kOnlineAccepted && claimReadyOnline_;
    return challengeState_ == kLocalFinished && localClaimPending_;
}

bool Challenge::claimReward() {
    if (!isClaimPending()) return false;
    const int award = TotalAward();
    // Without a play scene there is no balance to pay into: the claim waits.
    if (!listener_) return false;
    const std::string id = traceId();
    const bool online = onlineInUse();
    if (online) {
        claimReadyOnline_ = false;
        onlineState_ = kOnlineNone;
    } else {
        localClaimPending_ = false;
    }
    // The claim is cleared in the store commit that pays the award (its flush), so that a
    // killed process neither loses the reward nor pays it twice.
    writeKeys();
    listener_->awardClaimed(award);
    if (online) retireOnline();
    listener_->stepTaken(id, "claim", award);
    return true;
}

void Challenge::checkComplete(int level, int stage) {
    // Nothing accepted and nothing to claim: the local table is not even read.
    if (!onlineInUse() && challengeState_ != kLocalActive && !localClaimPending_) return;
    // A reward left unclaimed (the panel closed by a restart) is offered again.
    if (isClaimPending()) {
        openFinishedPanel();
        return;
    }
    const ChallengeEntry goal = CurrentChallenge();
    if (goal.stage <= 0 || level < goal.level || stage < goal.stage) return;
    if (onlineInUse()) {
        if (onlineState_ != kOnlineAccepted) return;
        claimReadyOnline_ = true;
        save();
        traceStep("complete", TotalAward());
        openFinishedPanel();
    } else if (challengeState_ == kLocalActive && challengeIndex_ != -1) {
        FinishChallenge();
    }
}

std::string Challenge::traceId() const {
    // Begin and stage tell online goals apart: begin 5000 and stage 12 give "online-5000-12".
    if (onlineInUse()) return stringFormat("online-%lld-%d", currentOnline_.begin, currentOnline_.stage);
    return stringFormat("local-%d", challengeIndex_);
}

void Challenge::traceStep(const char* action, int reward) {
    if (listener_) listener_->stepTaken(traceId(), action, reward);
}

void Challenge::LevelUp(unsigned level, unsigned /*exp*/, bool initial) {
    if (initial) return;
    checkComplete(static_cast<int>(level), listener_ ? listener_->stagesPassed() : 0);
}

void Challenge::addExp(unsigned /*exp*/) { checkComplete(playerLevel(), listener_ ? listener_->stagesPassed() : 0); }

void Challenge::passStage(int stage) { checkComplete(playerLevel(), stage); }

void Challenge::showIndicatorDot() {
    if (listener_) listener_->newGoalUnread();
}

void Challenge::openFinishedPanel() {
    if (listener_) listener_->claimReady();
}

void Challenge::check() {
    // Called once for every configuration reply the play layer has applied.
    enabledByServer_ = !onlineClosed();
    if (ConfigManager::_checkStatus[ConfigManager::challenge] != 1) return;
    ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
    // The version this list comes with, whatever a later announcement says meanwhile.
    requestedVersion_ = ConfigManager::getInstance()->challengeVersion;
    engine::log("Challenge::getCCData");
    const unsigned generation = generation_;
    ConfigManager::getInstance()->sendEventRequest(
        "challenge.json", "public/static/", "", "challenge", nullptr,
        [this, generation](const engine::HttpResponse& response) {
            if (generation != generation_) return;  // a request of an earlier data directory
            const Parsed* parsed = response.succeed ? RemoteFetch::result<Parsed>(response) : nullptr;
            if (!parsed) {
                handleDownload(response.succeed, response.body);
                return;
            }
            handleParsed(*parsed);
        },
        RemoteFetch::parseWith(&parseBody));
}

Challenge::Parsed Challenge::parseBody(const std::string& body) {
    Parsed parsed;
    parsed.bytes = body.size();
    parsed.ok = parseList(body, parsed.entries, parsed.why);
    return parsed;
}

bool Challenge::parseList(const std::string& body, std::vector<ChallengeEntry>& out, std::string& why) {
    // As ConfigManager::parseReply: a zero byte or a key given twice would be read
    // differently by the two parsers of the game.
    if (body.find('\0') != std::string::npos) {
        why = "a zero byte";
        return false;
    }
    // Counted as it streams: a list of a million entries is refused at its 1001st, before a
    // tree of all of them is built.
    switch (ConfigManager::checkBounds(body, kMaxEntries, why)) {
        case ConfigManager::Bounds::within: break;
        case ConfigManager::Bounds::syntax: why = "HasParseError"; return false;
        case ConfigManager::Bounds::over: return false;
    }
    rapidjson::Document doc;
    // The iterative parser keeps deep nesting off the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError()) {
        why = "HasParseError";
        return false;
    }
    if (!doc.IsArray()) {
        why = "not an array";
        return false;
    }
    if (hasDuplicateKey(doc)) {
        why = "a key given twice";
        return false;
    }
    if (doc.Size() > kMaxEntries) {
        why = std::to_string(doc.Size()) + " entries";
        return false;
    }
    out.clear();
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        const rapidjson::Value& row = doc[i];
        ChallengeEntry e;
        if (!row.IsObject() || !readDocMember(row, "level", e.level) || !readDocMember(row, "stage", e.stage) ||
            !readDocMember(row, "award", e.award) || !readDocMember(row, "begin", e.begin) ||
            !readDocMember(row, "end", e.end) || e.award < 0 || e.award > kMaxAward) {
            why = "entry " + std::to_string(i) + " is malformed";
            out.clear();
            return false;
        }
        out.push_back(e);
    }
    return true;
}

void Challenge::handleDownload(bool succeed, const std::string& body) {
    if (!succeed) {
        engine::log("HttpRequest FAILD!! err=%d", 0);
        return;
    }
    handleParsed(parseBody(body));
}

void Challenge::handleParsed(Parsed parsed) {
    if (!parsed.ok) {
        if (parsed.why == "HasParseError") {
            engine::log("HttpRequest FAILD!! err=HasParseError");
        } else {
            engine::log("challenge list refused (%s, %zu bytes)", parsed.why.c_str(), parsed.bytes);
        }
        return;
    }
    onlineChallenges_ = std::move(parsed.entries);
    // Only a list that was parsed and kept uses up its version; a truncated or refused one
    // leaves the download started, and the next run asks again.
    if (requestedVersion_ >= 0) ConfigManager::getInstance()->challengeVersion = requestedVersion_;
    ConfigManager::_checkStatus[ConfigManager::challenge] = 3;
    checkOnlineChallenge();
}
