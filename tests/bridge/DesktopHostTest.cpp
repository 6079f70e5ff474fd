// The desktop host answers the game's messages as a phone host would: replies on the next
// frame, analytics in a JSON-lines file, adverts and videos as skippable overlays.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "app/desktop/DesktopHost.h"
#include "engine/Engine.h"
#include "engine/base/Clock.h"
#include "game/bridge/PlatformMessage.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayLayerProbe.h"
#include "game/online/GameConfig.h"
#include "game/bridge/HostBridge.h"
#include "support/GameProcess.h"

namespace {

// Runs a real host against the game's message channel in a fresh process state with its own data
// directory. Tests send messages through channel() and advance frames with step(), because replies
// and overlays move on with the main loop.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDataDir("glimzo-host");
        ASSERT_FALSE(dir.empty());
        // Comes before the director is fetched and the host is built, so both belong to the fresh
        // state and use this test's directory.
        gametest::startFreshProcess(dir);
        auto* director = engine::Director::getInstance();
        // A fixed time lets the tests compare the reported and logged times with an exact number.
        engine::Clock::setFixed(1700000000);
        glimzo::DesktopHostSettings settings;
        settings.videoReady = true;
        settings.plugs = {"huawei"};
        // One second is 60 frames, the length the video test counts on.
        settings.overlaySeconds = 1.0;
        settings.placeholderAdverts = true;
        host = std::make_unique<glimzo::DesktopHost>(settings);
        host->install();
        // The loop needs a running scene; the first frame is spent here so that tests start with
        // it in place.
        director->runWithScene(engine::Scene::create());
        step();
    }
    void TearDown() override {
        // The host goes first, while the engine it is installed in still exists. The clock is
        // global and must be set back for later tests, and the directory is removed last, once
        // nothing uses it.
        host.reset();
        gametest::stopProcess();
        engine::Clock::useSystemClock();
        gametest::removeDataDir(dir);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop();
    }
    static PlatformMessage* channel() { return PlatformMessage::getInstance(); }

    std::string dir;
    std::unique_ptr<glimzo::DesktopHost> host;
};

TEST_F(DesktopHostTest, VersionReportArrivesOnTheNextFrameAndNamesThePlugs) {
    std::string reply;
    // The callback writes to a local variable, which must outlive the frame in which the reply
    // arrives.
    channel()->sendMessage(VersionInfo, "", [&](const char* text) { reply = text; });
    EXPECT_TRUE(reply.empty()) << "not inside the request";
    step();
    ASSERT_FALSE(reply.empty());
    // The configuration is a singleton, so it is cleared before the report is read and again at
    // the end, to keep the channels of this test out of others.
    GameConfig::GetInstance()->reset();
    GameConfig::GetInstance()->SetVersionInfo(reply);
    EXPECT_EQ(GameConfig::GetInstance()->channel, "desktop");
    EXPECT_TRUE(GameConfig::GetInstance()->hasChannel("huawei"));
    // Channel names are compared with their case.
    EXPECT_FALSE(GameConfig::GetInstance()->hasChannel("Huawei"));
    GameConfig::GetInstance()->reset();
}

TEST_F(DesktopHostTest, GetVideoAndNetworkTimeAreAnswered) {
    std::string video, time;
    channel()->sendMessage(ButtonClick, "GetVideo", [&](const char* text) { video = text; });
    step();
    // "1" comes from videoReady in the fixture's settings; without a ready video the answer is
    // "0".
    EXPECT_EQ(video, "1");
    channel()->sendMessage(NetTime, "", [&](const char* text) { time = text; });
    step();
    Json::Value value;
    std::istringstream in(time);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << time;
    EXPECT_EQ(value["date"].asInt64(), 1700000000);
    // tm_mon counts from 0, while the message counts months from 1.
    EXPECT_EQ(value["month"].asInt(), engine::Clock::localTime().tm_mon + 1);
}

TEST_F(DesktopHostTest, AnalyticsEventsAreAppendedAsJsonLines) {
    HostBridge::trackEvent("完成关卡1 ");
    HostBridge::trackEvent("消除模式", "点1下");
    // No frame is run before reading: the lines must be in the file as soon as the calls return.
    std::ifstream in(dir + "/analytics.jsonl");
    std::string line;
    std::vector<Json::Value> events;
    while (std::getline(in, line)) {
        Json::Value v;
        std::istringstream one(line);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), one, &v, nullptr)) << line;
        events.push_back(v);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"].asString(), "完成关卡1 ");
    // An event without a label leaves the key out instead of writing an empty one.
    EXPECT_FALSE(events[0].isMember("label"));
    EXPECT_EQ(events[1]["label"].asString(), "点1下");
    EXPECT_EQ(events[1]["time"].asInt64(), 1700000000);
    EXPECT_EQ(PlayLayerProbe::lastHostEvent().state, 0) << "the host took the details";
}

// The overlay is up as soon as the message is sent. After 59 of its 60 frames it still shows,
// after 61 it is gone, and by frame 62 the reward callback has run once.
TEST_F(DesktopHostTest, RewardedVideoIsWatchedToTheEndOrSkippedWithoutReward) {
    int rewards = 0;
    channel()->sendMessage(PlayVideo, "", [&](const char*) { ++rewards; });
    EXPECT_TRUE(host->overlayShown());
    step(59);
    EXPECT_TRUE(host->overlayShown());
    step(2);
    EXPECT_FALSE(host->overlayShown());
    step(1);
    EXPECT_EQ(rewards, 1);

    channel()->sendMessage(PlayVideo, "", [&](const char*) { ++rewards; });
    step(10);
    host->skipOverlay();
    step(2);
    EXPECT_EQ(rewards, 1) << "a skipped video pays nothing";
    // Skipping must also clear the pending request, although its callback is not called.
    EXPECT_EQ(channel()->getPendingType(), NoReply) << "and the wait is over";
}

TEST_F(DesktopHostTest, InterstitialOverlayEndsByATap) {
    channel()->sendMessage(ShowInterstitial, "");
    ASSERT_TRUE(host->overlayShown());
    auto* input = engine::Director::getInstance()->getEventDispatcher();
    // Press and release carry the same touch id and position, which makes them one tap. It goes
    // through the engine's dispatcher, the way real input does.
    input->dispatchTouchBegan(1, engine::Vec2(320, 480));
    input->dispatchTouchEnded(1, engine::Vec2(320, 480));
    step(2);
    EXPECT_FALSE(host->overlayShown());
}

TEST_F(DesktopHostTest, WithoutPlaceholderAdvertsNothingCoversThePlay) {
    // Destroying the old host first matters: a plain assignment would build the new one while the
    // old was still installed.
    host.reset();
    host = std::make_unique<glimzo::DesktopHost>(glimzo::DesktopHostSettings{});
    host->install();
    channel()->sendMessage(ShowInterstitial, "");
    step(2);
    EXPECT_FALSE(host->overlayShown());
    std::string answer;
    channel()->sendMessage(ButtonClick, "GetVideo", [&](const char* text) { answer = text; });
    step(2);
    // A missing video is still answered, so the game is not left waiting for a reply.
    EXPECT_EQ(answer, "0") << "no video ready";
}

// Takes effect within the message call; no frame is needed.
TEST_F(DesktopHostTest, ExitEndsTheRun) {
    channel()->sendMessage(ExitGame, "");
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

}  // namespace
