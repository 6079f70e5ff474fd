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
#include "game/flow/PlayParts.h"
#include "game/online/ConfigManager.h"
#include "game/online/GameConfig.h"
#include "game/online/Lottery.h"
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

TEST_F(ConfigManagerTest, VersionsOtherThanTheStoredOnesAreAnnounced) {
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
        // A server that went back (or announced an absurd version once) is still followed.
        {"older versions", {3, 4, 5}, R"({"challenge": 1, "lottery": 1, "slots": 1})", {1, 1, 1}, {1, 1, 1}},
        {"after an absurd version", {2147483647, 2147483647, 2147483647}, R"({"challenge": 50, "lottery": 50, "slots": 50})",
         {1, 1, 1}, {50, 50, 50}},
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

TEST_F(ConfigManagerTest, AbsentOrMistypedMembersLeaveTheirSwitchesAsTheyWere) {
    requestWith(R"({"shareid": 5, "isActIphone": true, "actType": 1, "isVideoLife": true, "closeAllChallenge": true,)"
                R"( "lottery": 2, "luckyDrawInterval": 3})");
    config->configArrived = false;
    const char* replies[] = {
        R"({"unrelated": 1})",
        R"({"shareid": "7", "isActIphone": 1, "actType": true, "isVideoLife": "yes", "closeAllChallenge": "false",)"
        R"( "challenge": 99999999999, "lottery": "9", "slots": 2.5, "luckyDrawInterval": -5, "extra": {"a": [1]}})",
        R"({"shareid": null, "actType": [1], "isActIphone": {}, "lottery": -4})",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        requestWith(reply);
        EXPECT_TRUE(config->configArrived) << "an object with members is a reply";
        config->configArrived = false;
        EXPECT_EQ(config->shareId, 5);
        EXPECT_TRUE(config->isActIphone);
        EXPECT_EQ(config->actType, 1);
        EXPECT_TRUE(config->isVideoLife);
        EXPECT_TRUE(config->closeAllChallenge);
        EXPECT_EQ(config->luckyDrawInterval, 3);
        EXPECT_EQ(config->challengeVersion, 0);
        EXPECT_EQ(config->lotteryVersion, 2) << "a mistyped version announces nothing";
        EXPECT_EQ(config->slotsVersion, 0);
        EXPECT_EQ(statuses(), (std::vector<int>{1, 0, 0}));
    }
    // What the next frame saves is what the switches still hold, not a reset shareid.
    config->saveConfig();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("shareid", 0), 5);
    // A member present with its own type still changes its switch.
    requestWith(R"({"isActIphone": false, "actType": 0})");
    EXPECT_FALSE(config->isActIphone);
    EXPECT_EQ(config->actType, 0);
    EXPECT_EQ(config->shareId, 5);
}

TEST_F(ConfigManagerTest, DeepTrailingAndHugeRepliesAreHandledSafely) {
    requestWith(R"({"shareid": 7, "actType": 1})");
    config->configArrived = false;
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const std::string deepObject = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string cases[] = {
        deep,
        deepObject,
        R"({"shareid": 9} trailing)",
        R"({"shareid": 9}{"shareid": 10})",
        R"({"shareid": 9},)",
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(0, 40));
        requestWith(body);
        EXPECT_EQ(log.countExact("getConfig Failed!!!"), 1);
        EXPECT_FALSE(config->configArrived);
        EXPECT_EQ(config->shareId, 7);
        EXPECT_EQ(config->actType, 1);
    }
    // Trailing white space is no garbage.
    requestWith("{\"shareid\": 8}\n\n");
    EXPECT_EQ(config->shareId, 8);

    // A big reply is logged by its first 200 bytes and its length.
    std::string big = R"({"shareid": 6, "pad": ")" + std::string(100000, 'x') + "\"}";
    requestWith(big);
    EXPECT_EQ(config->shareId, 6);
    EXPECT_EQ(log.countExact("config == " + big.substr(0, 200) + "... (" + std::to_string(big.size()) + " bytes)"), 1);
    EXPECT_FALSE(log.contains(std::string(300, 'x')));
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

namespace {

// The running game sends its one configuration request by itself, once the play layer is
// built and the host's version report is in, whichever comes last.
class ConfigRequestOfTheRunTest : public FlowFixture {
protected:
    void beforeLayer() override {
        writeFile(events / "getConfig.json", R"({"shareid": 4, "isActIphone": true})");
        server = std::make_unique<EventServerProcess>(events.path());
        ASSERT_GT(server->port(), 0);
        ConfigManager::getInstance()->serverAddress = server->base();
        if (reportFirst()) GameConfig::GetInstance()->SetVersionInfo(kReport);
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();
        FlowFixture::TearDown();
    }
    virtual bool reportFirst() const { return true; }
    int requestsServed() const {
        const std::string out = server->process().output();
        int n = 0;
        for (size_t at = out.find("GET /getConfig?"); at != std::string::npos; at = out.find("GET /getConfig?", at + 1)) ++n;
        return n;
    }
    // Frames until the reply has been applied and consumed by the play layer.
    bool waitForConfiguration() {
        return pumpUntil([&] { return log.contains("config == ") && !ConfigManager::getInstance()->configArrived; });
    }

    static constexpr const char* kReport = R"({"versionName": "2.5", "vantorChannel": "oppo", "versionCode": 25})";
    LogCapture log;
    TempDir events;
    std::unique_ptr<EventServerProcess> server;
};

class ConfigRequestAfterALateReportTest : public ConfigRequestOfTheRunTest {
protected:
    bool reportFirst() const override { return false; }
};

const char kExpectedQuery[] = "GET /getConfig?game_id=default&channel=oppo&version=2.5&serviceProvider=China -> 200";

TEST_F(ConfigRequestOfTheRunTest, TheBuiltLayerSendsItOnceAndAppliesTheReply) {
    ASSERT_TRUE(waitForConfiguration()) << server->process().output();
    EXPECT_TRUE(server->process().waitForOutput(kExpectedQuery)) << server->process().output();
    EXPECT_TRUE(ConfigManager::getInstance()->isActIphone);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("shareid", 0), 4);
    // Another report and many frames later, still the one request.
    GameConfig::GetInstance()->SetVersionInfo(kReport);
    step(30);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(requestsServed(), 1);
}

TEST_F(ConfigRequestAfterALateReportTest, ALateReportSendsItWithTheReportedChannel) {
    step(30);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u) << "sent before the version report";
    EXPECT_EQ(requestsServed(), 0);
    GameConfig::GetInstance()->SetVersionInfo(kReport);
    ASSERT_TRUE(waitForConfiguration()) << server->process().output();
    EXPECT_TRUE(server->process().waitForOutput(kExpectedQuery)) << server->process().output();
    EXPECT_EQ(requestsServed(), 1);
}

// Without a server address (the fixtures' default) the run sends nothing and changes nothing.
class ConfigRequestWithoutServerTest : public FlowFixture {};

TEST_F(ConfigRequestWithoutServerTest, NothingIsSentAndTheSwitchesStay) {
    LogCapture log;
    GameConfig::GetInstance()->SetVersionInfo(R"({"versionName": "2.5"})");
    step(10);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(log.countExact("getConfig: no configuration server address, nothing sent"), 1);
    EXPECT_EQ(ConfigManager::getInstance()->actType, 2);
    EXPECT_FALSE(ConfigManager::getInstance()->isActIphone);
}

}  // namespace

namespace {

// The whole chain in the running game: the configuration announces lottery data, the
// play layer's frames start the download, the rows are stored and only then the version.
class EventsInTheRunningGameTest : public FlowFixture {
protected:
    void beforeLayer() override {
        writeFile(events / "getConfig.json", R"({"lottery": 3, "isActIphone": true, "actType": 0})");
        writeFile(events / "getLottery.json",
                  R"([{"type": 2, "award": 5, "begin": "today-1d", "end": "today+1d"},)"
                  R"( {"type": 9, "level": 2, "times": 1, "begin": "today-1d", "end": "today+1d"}])");
        server = std::make_unique<EventServerProcess>(events.path());
        ASSERT_GT(server->port(), 0);
        ConfigManager::getInstance()->serverAddress = server->base();
        GameConfig::GetInstance()->SetVersionInfo(R"({"versionName": "1.0", "vantorChannel": "desktop"})");
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();
        FlowFixture::TearDown();
    }
    TempDir events;
    std::unique_ptr<EventServerProcess> server;
};

TEST_F(EventsInTheRunningGameTest, AnnouncedRowsAreDownloadedStoredAndShownOnTheMenu) {
    ASSERT_TRUE(pumpUntil([] {
        return ConfigManager::_checkStatus[ConfigManager::lottery] == 0 &&
               engine::UserDefault::getInstance()->getIntegerForKey("lottery", 0) == 3;
    })) << server->process().output();
    EXPECT_TRUE(server->process().waitForOutput("GET /getLottery?game_id=default&channel=desktop&dataVersion=1.0 -> 200"));
    EXPECT_EQ(Lottery::getInstance()->getBonusGift(2).TIMES, 1);
    // The menu notices the new rows: its task button shows, with the ready login task's mark.
    step(2);
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(menu()->taskItem, nullptr);
    EXPECT_TRUE(menu()->taskItem->isVisible());
    EXPECT_TRUE(layer->progression().activeTaskHasReward());
}

}  // namespace
