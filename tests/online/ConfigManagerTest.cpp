// The configuration request and reply against the real event server on loopback: the
// switches and the announced versions of a reply, what bad replies, server errors and
// refused connections leave (everything as it was, one fixed log line), encoded request
// parameters, and the play layer's per-frame consumption of an arrived configuration.
#include "OnlineTestSupport.h"

#include <functional>
#include <memory>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "flow/FlowFixture.h"
#include "game/bridge/HostBridge.h"
#include "game/flow/MainLayer.h"
#include "game/online/ConfigManager.h"
#include "support/GameProcess.h"

using online_test::EventServerProcess;
using online_test::LogCapture;
using online_test::TempDir;
using online_test::writeFile;

namespace {

// Steps frames until `done` holds; false when ~20 s of frames pass first.
bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 4000 && !done(); ++i) {
        engine::Director::getInstance()->stepFrame(false);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A reply has been handled once one of the handler's own final lines is logged.
bool replyHandled(const LogCapture& log) {
    return log.contains("config == ") || log.contains("getConfig Failed!!!") || log.contains("HttpRequest FAILD!!");
}

class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startFreshProcess(data.path());
        engine::FileUtils::getInstance()->setAssetRoot(assets.path());
        engine::FileUtils::getInstance()->setWritablePath(data.path());
        HostBridge::setChannelId("desktop");
        HostBridge::setClientVersion("1.0");
        server = std::make_unique<EventServerProcess>(events.path());
        ASSERT_GT(server->port(), 0) << "event server did not start: " << server->process().output();
        writeFile(assets / "server", server->base() + "\n");
        config = ConfigManager::getInstance();
        config->reload();
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();  // no reply arrives after the server has gone
        gametest::stopProcess();
    }

    // Stores device versions as a previous run would have, then reloads the manager.
    void storeVersions(int challenge, int lottery, int slots) {
        auto* store = engine::UserDefault::getInstance();
        store->setIntegerForKey("challengver", challenge);
        store->setIntegerForKey("lottery", lottery);
        store->setIntegerForKey("solts", slots);
        store->flush();
        config->reload();
    }
    // Serves `body` as the configuration, sends the request and waits for its handling.
    void requestWith(const std::string& body) {
        writeFile(events / "getConfig.json", body);
        request();
    }
    void request() {
        log.clear();
        config->getConfig();
        ASSERT_TRUE(pumpUntil([&] { return replyHandled(log); })) << "no reply handled";
    }
    std::vector<int> statuses() const {
        return {ConfigManager::_checkStatus[0], ConfigManager::_checkStatus[1], ConfigManager::_checkStatus[2]};
    }

    TempDir assets;
    TempDir data;
    TempDir events;
    LogCapture log;
    std::unique_ptr<EventServerProcess> server;
    ConfigManager* config = nullptr;
};

TEST_F(ConfigManagerTest, ReplySetsSwitchesAndAnnouncesNewerData) {
    EXPECT_EQ(config->serverAddress, server->base()) << "the file's final newline is not part of the address";
    const std::string body =
        R"({"shareid": 7, "isActIphone": true, "actType": 1, "isVideoLife": true, "closeAllChallenge": false,)"
        R"( "luckyDrawInterval": 3, "challenge": 2, "lottery": 3, "slots": 4})";
    requestWith(body);

    EXPECT_EQ(log.countExact("getServerAddr:" + server->base() + "getConfig"), 1);
    EXPECT_EQ(log.countExact("config url = " + server->base() + "getConfig?game_id=default&channel=desktop&version=1.0&serviceProvider=China"), 1);
    EXPECT_EQ(log.countExact("config == " + body), 1);
    EXPECT_TRUE(config->configArrived);
    EXPECT_EQ(config->shareId, 7);
    EXPECT_TRUE(config->isActIphone);
    EXPECT_EQ(config->actType, 1);
    EXPECT_TRUE(config->isVideoLife);
    EXPECT_FALSE(config->closeAllChallenge);
    EXPECT_EQ(config->luckyDrawInterval, 3);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(config->challengeVersion, 2);
    EXPECT_EQ(config->lotteryVersion, 3);
    EXPECT_EQ(config->slotsVersion, 4);

    // The new versions live in memory only until their downloads are stored: a restart
    // before that loads the old ones and downloads again.
    engine::UserDefault::resetInstance();
    config->reload();
    EXPECT_EQ(config->lotteryVersion, 0);
    EXPECT_EQ(config->challengeVersion, 0);
    EXPECT_EQ(config->slotsVersion, 0);
}

TEST_F(ConfigManagerTest, OnlyNewerVersionsAreAnnounced) {
    struct Case {
        const char* name;
        int stored[3];  // challenge, lottery, slots on the device
        std::string reply;
        std::vector<int> statuses;  // lottery, challenge, slots
        int versions[3];            // challenge, lottery, slots after the reply
    };
    const Case cases[] = {
        {"challenges switched off", {0, 0, 0}, R"({"closeAllChallenge": true, "challenge": 5})", {0, 0, 0}, {0, 0, 0}},
        {"same versions", {3, 4, 5}, R"({"challenge": 3, "lottery": 4, "slots": 5})", {0, 0, 0}, {3, 4, 5}},
        {"older versions", {3, 4, 5}, R"({"challenge": 1, "lottery": 1, "slots": 1})", {0, 0, 0}, {3, 4, 5}},
        {"versions absent", {3, 4, 5}, R"({"shareid": 1})", {0, 0, 0}, {3, 4, 5}},
        {"only the lottery is newer", {3, 4, 5}, R"({"challenge": 3, "lottery": 6, "slots": 5})", {1, 0, 0}, {3, 6, 5}},
        {"all newer", {3, 4, 5}, R"({"challenge": 4, "lottery": 5, "slots": 6})", {1, 1, 1}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeVersions(c.stored[0], c.stored[1], c.stored[2]);
        requestWith(c.reply);
        EXPECT_TRUE(config->configArrived);
        EXPECT_EQ(statuses(), c.statuses);
        EXPECT_EQ(config->challengeVersion, c.versions[0]);
        EXPECT_EQ(config->lotteryVersion, c.versions[1]);
        EXPECT_EQ(config->slotsVersion, c.versions[2]);
    }
}

TEST_F(ConfigManagerTest, FailuresLeaveThePreviousStateAndLogTheirLine) {
    requestWith(R"({"shareid": 7, "isActIphone": true, "actType": 1, "isVideoLife": true, "lottery": 3, "luckyDrawInterval": 2})");
    ASSERT_TRUE(config->configArrived);
    config->configArrived = false;  // as the play layer's next frame leaves it

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string line;
    };
    const std::string refusedAddress = "http://127.0.0.1:" + std::to_string(online_test::unusedPort()) + "/";
    const Case cases[] = {
        {"not JSON", [&] { writeFile(events / "getConfig.json", "{ \"shareid\": 9,"); }, "getConfig Failed!!!"},
        {"empty object", [&] { writeFile(events / "getConfig.json", "{}"); }, "getConfig Failed!!!"},
        {"array", [&] { writeFile(events / "getConfig.json", R"([{"shareid": 9}])"); }, "getConfig Failed!!!"},
        {"bare text", [&] { writeFile(events / "getConfig.json", "\"shareid\""); }, "getConfig Failed!!!"},
        {"empty body", [&] { writeFile(events / "getConfig.json", ""); }, "getConfig Failed!!!"},
        {"server error 500", [&] {
             std::filesystem::remove(events / "getConfig.json");
             std::filesystem::create_directories(events / "getConfig.json");
         }, "HttpRequest FAILD!! err=0"},
        {"server error 404", [&] { std::filesystem::remove(events / "getConfig.json"); }, "HttpRequest FAILD!! err=0"},
        {"connection refused", [&] { config->serverAddress = refusedAddress; }, "HttpRequest FAILD!! err=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        request();
        EXPECT_EQ(log.countExact(c.line), 1) << "expected the line \"" << c.line << "\"";
        EXPECT_FALSE(log.contains("config == "));
        EXPECT_FALSE(config->configArrived);
        EXPECT_EQ(config->shareId, 7);
        EXPECT_TRUE(config->isActIphone);
        EXPECT_EQ(config->actType, 1);
        EXPECT_TRUE(config->isVideoLife);
        EXPECT_EQ(config->luckyDrawInterval, 2);
        EXPECT_EQ(config->lotteryVersion, 3);
        EXPECT_EQ(statuses(), (std::vector<int>{1, 0, 0}));
    }
}

TEST_F(ConfigManagerTest, AnEmptyServerAddressSendsNothing) {
    writeFile(assets / "server", "\n");
    config->reload();
    EXPECT_EQ(config->serverAddress, "");
    log.clear();
    config->getConfig();
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(log.countExact("getConfig: no configuration server address, nothing sent"), 1);
    EXPECT_EQ(config->actType, 2);
    EXPECT_FALSE(config->configArrived);
}

TEST_F(ConfigManagerTest, ValuesOfTheWrongTypeReadAsTheirDefaults) {
    requestWith(R"({"shareid": 5, "isActIphone": true, "actType": 1, "isVideoLife": true, "lottery": 2})");
    requestWith(
        R"({"shareid": "7", "isActIphone": 1, "actType": true, "isVideoLife": "yes", "closeAllChallenge": "true",)"
        R"( "challenge": 99999999999, "lottery": "9", "slots": 2.5, "luckyDrawInterval": -5, "extra": {"a": [1]}})");
    EXPECT_TRUE(config->configArrived);
    EXPECT_EQ(config->shareId, 0);
    EXPECT_FALSE(config->isActIphone);
    EXPECT_EQ(config->actType, 0);
    EXPECT_FALSE(config->isVideoLife);
    EXPECT_FALSE(config->closeAllChallenge);
    EXPECT_EQ(config->luckyDrawInterval, 0);
    EXPECT_EQ(config->challengeVersion, 0);
    EXPECT_EQ(config->lotteryVersion, 2) << "a mistyped version announces nothing";
    EXPECT_EQ(config->slotsVersion, 0);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 0, 0}));
}

TEST_F(ConfigManagerTest, ParametersFromOutsideAreEncodedInTheUrl) {
    HostBridge::setChannelId("a&b=c d");
    HostBridge::setClientVersion("1.0+\xCE\xB2/x?y#z");
    HostBridge::setServiceProvider("ChinaMobile");
    requestWith(R"({"shareid": 3})");
    const std::string query =
        "getConfig?game_id=default&channel=a%26b%3Dc%20d&version=1.0%2B%CE%B2%2Fx%3Fy%23z&serviceProvider=ChinaMobile";
    EXPECT_EQ(log.countExact("config url = " + server->base() + query), 1);
    EXPECT_TRUE(server->process().waitForOutput("GET /" + query + " -> 200")) << server->process().output();
    EXPECT_EQ(config->shareId, 3);
    EXPECT_EQ(ConfigManager::encodeQueryValue("Az09-._~"), "Az09-._~");
}

TEST_F(ConfigManagerTest, TheSampleEventsAnnounceEveryEventType) {
    server.reset();
    server = std::make_unique<EventServerProcess>(std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events");
    ASSERT_GT(server->port(), 0);
    config->serverAddress = server->base();
    request();
    EXPECT_TRUE(config->configArrived);
    EXPECT_TRUE(config->isActIphone);
    EXPECT_TRUE(config->isVideoLife);
    EXPECT_EQ(statuses(), (std::vector<int>{1, 1, 1}));
}

// The play layer acts on an arrived configuration in its next frame and saves a download's
// version only once the download is stored.
class ConfigInPlayLayerTest : public FlowFixture {
protected:
    void beforeLayer() override {
        writeFile(events / "getConfig.json", R"({"shareid": 7, "closeAllChallenge": true, "lottery": 4, "slots": 2})");
        server = std::make_unique<EventServerProcess>(events.path());
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();
        FlowFixture::TearDown();
    }
    TempDir events;
    std::unique_ptr<EventServerProcess> server;
};

TEST_F(ConfigInPlayLayerTest, ArrivedConfigurationIsSavedAndDownloadsAreRecorded) {
    ASSERT_GT(server->port(), 0);
    ConfigManager* config = ConfigManager::getInstance();
    config->reload();  // this run's fresh data directory
    config->serverAddress = server->base();
    LogCapture log;
    config->getConfig();
    // The reply is applied by one frame and consumed by the play layer in a following one.
    // It comes from another process, so the wait is on the wall clock, not a frame count.
    ASSERT_TRUE(pumpUntil([&] { return log.contains("config == "); })) << "no configuration arrived";
    step(1);
    EXPECT_FALSE(config->configArrived);
    engine::UserDefault::resetInstance();  // what a killed process would find
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("shareid", 0), 7);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("closeAllChallenge", false));

    // The lottery download is stored: the next frame saves its version and clears the state.
    ConfigManager::_checkStatus[ConfigManager::lottery] = 3;
    step(1);
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 0);
    engine::UserDefault::resetInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("lottery", 0), 4);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("solts", 0), 0) << "slots download never stored";

    // Next run: the stored lottery version stands, the slots are announced again.
    config->reload();
    EXPECT_EQ(config->lotteryVersion, 4);
    EXPECT_EQ(config->slotsVersion, 0);
}

}  // namespace
