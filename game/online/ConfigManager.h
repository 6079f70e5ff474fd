// The remote configuration: the configuration server's address (asset "server"), the
// switches its reply carries, and the download states of the three downloadable event
// types (lottery activities, challenges, slot machine) that their checks share.
// Depends on: the engine's HTTP client, file utilities, settings store and log; JsonCpp.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/HttpClient.h"

namespace Json {
class Value;
}

// Process-wide holder of the server address, the configuration switches and the download states.
class ConfigManager {
public:
    // Check items: the index into _checkStatus and the argument of saveAfterDownload.
    enum CheckItems { lottery = 0, challenge = 1, slots = 2 };

    static ConfigManager* getInstance();
    // The same instance (the name most callers use).
    static ConfigManager* GetInstance() { return getInstance(); }

    // serverAddress + suffix + name; logs "getServerAddr:%s".
    std::string getServerAddr(const std::string& name, const std::string& suffix);
    // Sends the download of an event table: GET getServerAddr(name, suffix) + query, tagged
    // `tag`, its whole address logged as "<uriLog> uri = %s" when uriLog is given. False,
    // and nothing sent, without a server address. The callback runs on the main thread.
    // Sent through RemoteFetch under the key `tag`: conditional on the kept reply, a 304
    // delivered as the kept body, failures tried again with back-off before the callback.
    // `parse`, when given, turns the delivered body into a result on the HTTP worker
    // (RemoteFetch::result gives it to the callback).
    bool sendEventRequest(const std::string& name, const std::string& suffix, const std::string& query,
                          const char* tag, const char* uriLog,
                          std::function<void(const engine::HttpResponse&)> callback,
                          std::function<std::shared_ptr<const void>(const std::string&)> parse = {});
    // Sends the configuration request with the play layer's channel, client version and
    // operator; the switches of the last reply kept for that URL apply at once. The reply is handled on the main thread by handleConfigReply. Meant to be
    // sent once per run, after the play layer and the host's version report are in place.
    // Sends nothing (and logs so) when serverAddress is empty.
    void getConfig();
    // The whole URL of the configuration request; logs "config url = %s".
    std::string configUrl();
    // Applies one configuration reply (a failed transfer, a body that is not a JSON object
    // or an empty object changes nothing). Sets configArrived when it was applied.
    void handleConfigReply(bool succeed, const std::string& body);
    // A body parsed as a configuration reply: the object, null when it is none (not JSON,
    // not an object, empty). Any thread may call it.
    static std::shared_ptr<const Json::Value> parseConfig(const std::string& body);
    // handleConfigReply for a body parsed beforehand (on the HTTP worker); `bodyForLog` only
    // goes into the log.
    void applyConfigReply(const Json::Value* root, const std::string& bodyForLog);
    // Parses a body from outside as one JSON document: false for a syntax error, bytes after
    // the document, nesting too deep for the parser, or a body beyond the reply bounds below
    // (never throws).
    static bool parseReply(const std::string& body, Json::Value& root);

    // What a reply may hold before a tree is built of it: no array longer than the longest
    // list the server sends (1000 rows), and few enough values that the tree stays within a
    // few megabytes whatever the body's bytes.
    static constexpr size_t kMaxReplyRows = 1000;
    static constexpr size_t kMaxReplyValues = 32768;
    enum class Bounds { within, syntax, over };
    // Reads `body` as a stream, building nothing, and stops at the first array element past
    // `maxRows`, the first value past kMaxReplyValues or the first syntax error; `why` says
    // which ("more than 1000 rows", "more than 32768 values", "not JSON at byte N").
    static Bounds checkBounds(const std::string& body, size_t maxRows, std::string& why);
    // The first 200 bytes of a body and its length, for a log line.
    static std::string logExcerpt(const std::string& body);
    // The one configuration request of a run goes out once both of these have happened,
    // whichever comes last: the play layer has finished its init, the host's version
    // report (channel, version) has arrived.
    void noteLayerReady();
    void noteVersionReport();
    // Writes "closeAllChallenge" and "shareid" and flushes the store.
    void saveConfig();
    // Writes the version of a stored download (a CheckItems value) and flushes the store.
    void saveAfterDownload(int item);
    // The stored rows of a download (a CheckItems value) are gone (their database was made
    // anew): its version reads and is stored as 0, so the next announcement downloads it.
    void forgetDownload(int item);

    // Percent-encodes text for a query value (everything but A-Z a-z 0-9 - . _ ~), so
    // that outside parameters cannot add or change request parameters.
    static std::string encodeQueryValue(const std::string& text);

    // Back to the state of a fresh creation (store, asset "server"), all download states 0;
    // replies of requests sent before are dropped, and the run's request is not sent yet.
    // For tests and a restarted data directory.
    void reload();

    std::string serverAddress;
    int challengeVersion = 0;
    int lotteryVersion = 0;
    int slotsVersion = 0;
    bool closeAllChallenge = false;
    int shareId = 0;
    bool isActIphone = false;
    int actType = 2;
    bool isVideoLife = false;
    bool configArrived = false;
    // Card-draw interval after a passed stage (reply key "luckyDrawInterval"): 0 none,
    // -1 every stage, N every N-th stage.
    int luckyDrawInterval = 0;
    // Download states per check item: 0 nothing, 1 announced, 2 downloading, 3 stored.
    static int _checkStatus[3];

    // Reads the asset "server" and the stored versions and switches again, as a start does.
    void load();

private:
    ConfigManager();
    void requestWhenReady();
    // The switches a reply carries (shareid, isActIphone, actType, isVideoLife,
    // closeAllChallenge, luckyDrawInterval), each only when present with its own type.
    void applySwitches(const Json::Value& root);
    // The start does not wait for the network: the switches of the last reply kept for the
    // same URL apply at once, before the request goes out.
    void applyKeptReply(const std::string& url);

    // Bumped by reload(); a reply carries the value of its request and is dropped when stale.
    unsigned _generation = 0;
    bool layerReady_ = false;
    bool versionReported_ = false;
    bool requested_ = false;
};
