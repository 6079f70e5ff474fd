#include "game/online/ConfigManager.h"

#include <json/json.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/online/GameConfig.h"
#include "game/online/Lottery.h"
#include "game/online/RemoteFetch.h"
#include "game/persistence/SettingsKeys.h"

int ConfigManager::_checkStatus[3] = {0, 0, 0};

namespace {

// Switches are read only from values of their own type; an absent or mistyped member leaves
// the switch as it was, so a partial reply cannot reset what an earlier one or the store set.
bool readInt(const Json::Value& root, const char* key, int& into) {
    const Json::Value* value = root.find(key, key + std::strlen(key));
    if (!value || !value->isInt()) return false;
    into = value->asInt();
    return true;
}

void readBool(const Json::Value& root, const char* key, bool& into) {
    const Json::Value* value = root.find(key, key + std::strlen(key));
    if (value && value->isBool()) into = value->asBool();
}

// Counts what a reply holds as it streams past: every value against the reply's budget, and
// each array's elements against the row limit. Returning false stops the reader there.
struct BoundsCounter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, BoundsCounter> {
    explicit BoundsCounter(size_t rows) : maxRows(rows) {}
    bool value() {
        if (++values > ConfigManager::kMaxReplyValues) {
            why = "more than " + std::to_string(ConfigManager::kMaxReplyValues) + " values";
            return false;
        }
        if (!open.empty() && open.back() >= 0 && static_cast<size_t>(++open.back()) > maxRows) {
            why = "more than " + std::to_string(maxRows) + " rows";
            return false;
        }
        return true;
    }
    bool Default() { return value(); }
    bool Key(const char*, rapidjson::SizeType, bool) { return true; }
    bool StartObject() {
        if (!value()) return false;
        open.push_back(-1);  // an object: its members are no rows
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        open.pop_back();
        return true;
    }
    bool StartArray() {
        if (!value()) return false;
        open.push_back(0);
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        open.pop_back();
        return true;
    }

    size_t maxRows;
    size_t values = 0;
    std::vector<long long> open;  // per open container: elements so far, -1 for an object
    std::string why;
};

// How much of a reply body goes into the log: enough to recognise it, never megabytes.
constexpr size_t kLoggedBodyBytes = 200;

}  // namespace

ConfigManager* ConfigManager::getInstance() {
    static ConfigManager* instance = new ConfigManager();  // lives for the whole process
    return instance;
}

ConfigManager::ConfigManager() {
    load();
    // The challenge manager loads the player's challenge state along with the configuration.
    Challenge::getInstance();
}

void ConfigManager::load() {
    auto* files = engine::FileUtils::getInstance();
    serverAddress.clear();
    if (files->isFileExist("server")) {
        serverAddress = files->getStringFromFile("server");
        // An editor's final newline would otherwise end up in the middle of every URL.
        while (!serverAddress.empty() && std::isspace(static_cast<unsigned char>(serverAddress.back()))) serverAddress.pop_back();
    } else {
        engine::logTagged(engine::LogLevel::Warn, "glimzo", "ConfigManager: asset \"server\" not found, no configuration server");
    }
    actType = 2;
    isActIphone = false;
    isVideoLife = false;
    configArrived = false;
    luckyDrawInterval = 0;
    auto* store = engine::UserDefault::getInstance();
    challengeVersion = store->getIntegerForKey(keys::kChallengeVersion, 0);
    lotteryVersion = store->getIntegerForKey(keys::kLotteryVersion, 0);
    slotsVersion = store->getIntegerForKey(keys::kSlotsVersion, 0);
    closeAllChallenge = store->getBoolForKey(keys::kCloseAllChallenge, false);
    shareId = store->getIntegerForKey(keys::kShareId, 0);
}

void ConfigManager::reload() {
    ++_generation;
    RemoteFetch::getInstance()->reset();
    for (int& status : _checkStatus) status = 0;
    layerReady_ = false;
    versionReported_ = false;
    requested_ = false;
    load();
}

std::string ConfigManager::getServerAddr(const std::string& name, const std::string& suffix) {
    std::string address = serverAddress + suffix + name;
    engine::log("getServerAddr:%s", address.c_str());
    return address;
}

bool ConfigManager::sendEventRequest(const std::string& name, const std::string& suffix, const std::string& query,
                                     const char* tag, const char* uriLog,
                                     std::function<void(const engine::HttpResponse&)> callback,
                                     std::function<std::shared_ptr<const void>(const std::string&)> parse) {
    if (serverAddress.empty()) return false;
    const std::string url = getServerAddr(name, suffix) + query;
    if (uriLog) engine::log("%s uri = %s", uriLog, url.c_str());
    RemoteFetch::getInstance()->fetch(tag, url, tag, std::move(callback), std::move(parse));
    return true;
}

std::string ConfigManager::encodeQueryValue(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string ConfigManager::configUrl() {
    std::string url = getServerAddr("getConfig", "");
    url += "?game_id=default&channel=" + encodeQueryValue(HostBridge::channelId()) +
           "&version=" + encodeQueryValue(HostBridge::clientVersion()) +
           "&serviceProvider=" + encodeQueryValue(HostBridge::serviceProvider());
    engine::log("config url = %s", url.c_str());
    return url;
}

void ConfigManager::getConfig() {
    // Without an address there is no server to ask (an empty asset "server" switches the
    // online features off); the switches keep their stored or default values.
    if (serverAddress.empty()) {
        engine::log("getConfig: no configuration server address, nothing sent");
        return;
    }
    const std::string url = configUrl();
    applyKeptReply(url);
    const unsigned generation = _generation;
    // Sent and answered in the background: the start goes on with what it has, and a failed
    // request is tried again a few times, further apart each time.
    RemoteFetch::getInstance()->fetch("getConfig", url, "getConfig", [this, generation](const engine::HttpResponse& response) {
        if (generation != _generation) return;  // sent before a reload: not this configuration's reply
        if (!response.succeed && !response.errorBuffer.empty()) {
            engine::log("getConfig: status %ld, %s", response.responseCode, response.errorBuffer.c_str());
        }
        if (!response.succeed || !response.parsed) {
            handleConfigReply(response.succeed, response.body);
            return;
        }
        applyConfigReply(RemoteFetch::result<Json::Value>(response), response.body);
    }, [](const std::string& body) -> std::shared_ptr<const void> { return parseConfig(body); });
}

std::shared_ptr<const Json::Value> ConfigManager::parseConfig(const std::string& body) {
    auto root = std::make_shared<Json::Value>();
    // Only an object carries switches; a syntax error, an array or a bare value is no reply.
    if (!parseReply(body, *root) || !root->isObject() || root->empty()) return nullptr;
    return root;
}

ConfigManager::Bounds ConfigManager::checkBounds(const std::string& body, size_t maxRows, std::string& why) {
    size_t start = 0;
    // The tree parser skips a byte-order mark; so does the count.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    rapidjson::MemoryStream stream(body.data() + start, body.size() - start);
    BoundsCounter counter(maxRows);
    rapidjson::Reader reader;
    // As lenient as the tree parser (comments, trailing commas), so that what passes here is
    // what it would read; iterative, so deep nesting costs no call stack.
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, counter);
    if (!result.IsError()) return Bounds::within;
    if (!counter.why.empty()) {
        why = counter.why;
        return Bounds::over;
    }
    why = "not JSON at byte " + std::to_string(result.Offset() + start);
    return Bounds::syntax;
}

bool ConfigManager::parseReply(const std::string& body, Json::Value& root) {
    // A zero byte ends the document for some parsers and not for others, so the bytes after
    // it would be read by one and ignored by another: no reply of ours holds one.
    if (body.find('\0') != std::string::npos) return false;
    // Counted before anything is built: a body of a million empty rows would otherwise make
    // a tree of hundreds of megabytes only to be refused for its length.
    std::string why;
    if (checkBounds(body, kMaxReplyRows, why) != Bounds::within) return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Bytes after the root value mean the body is not the document we asked for.
    builder["failIfExtra"] = true;
    // A key given twice is read first-wins by one parser and last-wins by another; which
    // of the two the server meant cannot be known.
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(body.data(), body.data() + body.size(), &root, &errors);
    } catch (const std::exception&) {
        // JsonCpp throws on nesting beyond its stack limit; that is a bad reply like any other.
        return false;
    }
}

std::string ConfigManager::logExcerpt(const std::string& body) {
    if (body.size() <= kLoggedBodyBytes) return body;
    return body.substr(0, kLoggedBodyBytes) + "... (" + std::to_string(body.size()) + " bytes)";
}

void ConfigManager::handleConfigReply(bool succeed, const std::string& body) {
    if (!succeed) {
        engine::log("HttpRequest FAILD!! err=%d", 0);
        return;
    }
    const std::shared_ptr<const Json::Value> root = parseConfig(body);
    applyConfigReply(root.get(), body);
}

void ConfigManager::applyConfigReply(const Json::Value* parsed, const std::string& body) {
    if (!parsed) {
        engine::log("getConfig Failed!!!");
        return;
    }
    const Json::Value& root = *parsed;
    engine::log("config == %s", logExcerpt(body).c_str());
    applySwitches(root);

    // New versions are kept in memory only; the store learns them once the download is stored,
    // so a download that never completes is tried again in a later run. Any version other
    // than the stored one is new: a server that went back to a lower number (or announced an
    // absurd one once) is still asked. Negative numbers announce nothing.
    auto announce = [&](const char* key, int item, int& version) {
        int announced = 0;
        if (!readInt(root, key, announced) || announced < 0 || announced == version) return;
        if (item == challenge && closeAllChallenge) return;
        version = announced;
        _checkStatus[item] = 1;
    };
    announce("challenge", challenge, challengeVersion);
    announce("lottery", lottery, lotteryVersion);
    announce("slots", slots, slotsVersion);
    configArrived = true;
}

void ConfigManager::applySwitches(const Json::Value& root) {
    readInt(root, "shareid", shareId);
    readBool(root, "isActIphone", isActIphone);
    readInt(root, "actType", actType);
    readBool(root, "isVideoLife", isVideoLife);
    readBool(root, "closeAllChallenge", closeAllChallenge);
    int interval = luckyDrawInterval;
    if (readInt(root, "luckyDrawInterval", interval) && interval >= -1) luckyDrawInterval = interval;
}

void ConfigManager::applyKeptReply(const std::string& url) {
    RemoteFetch::Kept kept;
    if (!RemoteFetch::getInstance()->kept("getConfig", kept) || kept.url != url) return;
    Json::Value root;
    if (!parseReply(kept.body, root) || !root.isObject() || root.empty()) return;
    // Only the switches: announcements of new data and the saving of the configuration wait
    // for this start's own reply (or its 304).
    applySwitches(root);
    engine::log("getConfig: the switches of the last reply (%zu bytes) hold until this start's reply", kept.body.size());
}

void ConfigManager::noteLayerReady() {
    layerReady_ = true;
    requestWhenReady();
}

void ConfigManager::noteVersionReport() {
    versionReported_ = true;
    requestWhenReady();
}

void ConfigManager::requestWhenReady() {
    if (!layerReady_ || !versionReported_ || requested_) return;
    requested_ = true;
    // A report that came after the layer was built brings the channel and version late.
    HostBridge::setChannelId(GameConfig::GetInstance()->channel);
    HostBridge::setClientVersion(GameConfig::GetInstance()->versionName);
    getConfig();
}

void ConfigManager::saveConfig() {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::kCloseAllChallenge, closeAllChallenge);
    store->setIntegerForKey(keys::kShareId, shareId);
    store->flush();
}

void ConfigManager::forgetDownload(int item) {
    const char* key = nullptr;
    int* version = nullptr;
    switch (item) {
        case lottery: key = keys::kLotteryVersion; version = &lotteryVersion; break;
        case slots: key = keys::kSlotsVersion; version = &slotsVersion; break;
        case challenge: key = keys::kChallengeVersion; version = &challengeVersion; break;
        default: return;
    }
    // An announced version on its way is downloaded anyway and stays what it is.
    if (_checkStatus[item] == 0) *version = 0;
    auto* store = engine::UserDefault::getInstance();
    if (store->getIntegerForKey(key, 0) == 0) return;
    engine::log("the stored %s data are gone; the next announced version is downloaded", key);
    store->setIntegerForKey(key, 0);
    store->flush();
}

void ConfigManager::saveAfterDownload(int item) {
    auto* store = engine::UserDefault::getInstance();
    switch (item) {
        case lottery: store->setIntegerForKey(keys::kLotteryVersion, lotteryVersion); break;
        case challenge: store->setIntegerForKey(keys::kChallengeVersion, challengeVersion); break;
        case slots: store->setIntegerForKey(keys::kSlotsVersion, slotsVersion); break;
        default: return;
    }
    store->flush();
}
