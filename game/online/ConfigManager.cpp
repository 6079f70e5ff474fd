#include "game/online/ConfigManager.h"

#include <json/json.h>

#include <cctype>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/flow/MainLayer.h"
#include "game/online/Lottery.h"
#include "game/persistence/SettingsKeys.h"

int ConfigManager::_checkStatus[3] = {0, 0, 0};

namespace {

// Switches are read only from values of their own type; anything else is the default, so a
// mistyped server entry can neither throw inside JsonCpp nor flip a switch by accident.
int readInt(const Json::Value& root, const char* key) {
    const Json::Value& value = root[key];
    return value.isInt() ? value.asInt() : 0;
}

bool readBool(const Json::Value& root, const char* key) {
    const Json::Value& value = root[key];
    return value.isBool() ? value.asBool() : false;
}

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
    for (int& status : _checkStatus) status = 0;
    load();
}

std::string ConfigManager::getServerAddr(const std::string& name, const std::string& suffix) {
    std::string address = serverAddress + suffix + name;
    engine::log("getServerAddr:%s", address.c_str());
    return address;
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
    engine::HttpRequest request;
    request.url = configUrl();
    request.tag = "getConfig";
    const unsigned generation = _generation;
    engine::HttpClient::getInstance()->send(std::move(request), [this, generation](const engine::HttpResponse& response) {
        if (generation != _generation) return;  // sent before a reload: not this configuration's reply
        if (!response.succeed && !response.errorBuffer.empty()) {
            engine::log("getConfig: status %ld, %s", response.responseCode, response.errorBuffer.c_str());
        }
        handleConfigReply(response.succeed, response.body);
    });
}

void ConfigManager::handleConfigReply(bool succeed, const std::string& body) {
    if (!succeed) {
        engine::log("HttpRequest FAILD!! err=%d", 0);
        return;
    }
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    const bool parsed = reader->parse(body.data(), body.data() + body.size(), &root, &errors);
    // Only an object carries switches; a syntax error, an array or a bare value is no reply.
    if (!parsed || !root.isObject() || root.empty()) {
        engine::log("getConfig Failed!!!");
        return;
    }
    engine::log("config == %s", body.c_str());

    shareId = readInt(root, "shareid");
    isActIphone = readBool(root, "isActIphone");
    actType = readInt(root, "actType");
    isVideoLife = readBool(root, "isVideoLife");
    closeAllChallenge = readBool(root, "closeAllChallenge");
    const int interval = readInt(root, "luckyDrawInterval");
    luckyDrawInterval = interval >= -1 ? interval : 0;

    // New versions are kept in memory only; the store learns them once the download is stored,
    // so a download that never completes is tried again in a later run.
    const int announcedChallenge = readInt(root, "challenge");
    if (!closeAllChallenge && announcedChallenge > challengeVersion) {
        _checkStatus[challenge] = 1;
        challengeVersion = announcedChallenge;
    }
    const int announcedLottery = readInt(root, "lottery");
    if (announcedLottery > lotteryVersion) {
        lotteryVersion = announcedLottery;
        _checkStatus[lottery] = 1;
    }
    const int announcedSlots = readInt(root, "slots");
    if (announcedSlots > slotsVersion) {
        slotsVersion = announcedSlots;
        _checkStatus[slots] = 1;
    }
    configArrived = true;
}

void ConfigManager::saveConfig() {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::kCloseAllChallenge, closeAllChallenge);
    store->setIntegerForKey(keys::kShareId, shareId);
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
