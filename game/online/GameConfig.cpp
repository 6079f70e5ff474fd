/*
 * Keeps one process-wide record of what the host reported and answers channel questions from it.
 * SetVersionInfo parses the report into the public fields and, however it returns, tells
 * ConfigManager that the report has arrived, because the configuration request waits for that
 * signal.
 */
#include "game/online/GameConfig.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "game/online/ConfigManager.h"

GameConfig* GameConfig::GetInstance() {
    static GameConfig instance;
    return &instance;
}

void GameConfig::SetVersionInfo(const std::string& json) {
    // Whatever it holds, the report has arrived: the configuration request may go out now.
    struct ReportArrived {
        // Runs when SetVersionInfo returns, after the fields are filled in, and on the early
        // return for unreadable text too.
        ~ReportArrived() { ConfigManager::getInstance()->noteVersionReport(); }
    } arrived;
    rapidjson::Document doc;
    // The iterative parser keeps deep nesting off the call stack; trailing bytes are an error.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("GameConfig: version report is not a JSON object");
        return;
    }
    if (doc.HasMember("plugs") && doc["plugs"].IsArray()) {
        for (const auto& plug : doc["plugs"].GetArray()) {
            if (plug.IsString()) plugs.emplace_back(plug.GetString());
        }
    }
    // The integer 105 is kept as the text "105"; a quoted or fractional number counts as absent
    // and gives "0".
    versionCode = doc.HasMember("versionCode") && doc["versionCode"].IsInt64()
                      ? std::to_string(doc["versionCode"].GetInt64())
                      : std::string("0");
    if (doc.HasMember("vantorChannel") && doc["vantorChannel"].IsString()) channel = doc["vantorChannel"].GetString();
    if (doc.HasMember("versionName") && doc["versionName"].IsString()) versionName = doc["versionName"].GetString();
    imsi = doc.HasMember("imsi") && doc["imsi"].IsInt64() ? doc["imsi"].GetInt64() : 0;
}

bool GameConfig::hasChannel(const std::string& name) const {
    for (const std::string& plug : plugs) {
        if (plug == name) return true;
    }
    return false;
}

void GameConfig::reset() { *this = GameConfig(); }
