// The message channel: reply matching, the advert held back during a video, the host
// codes pushed into the game and the analytics texts cut to the host's buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformHost.h"
#include "game/bridge/PlatformMessage.h"
#include "game/flow/MainLayer.h"
#include "support/GameProcess.h"

namespace {

// Tests the message channel and the HostBridge state by playing both sides of the exchange.
// Outgoing messages end in a recorder that stores them in order, and the tests call receiveMessage
// or setMessage themselves to act as the host that answers. The fixture starts a new game process
// for each test and attaches the recorder, since the channel and the bridge are reached through
// process-wide state that would otherwise carry over. The last test runs without the fixture and
// relies on reset() instead.
class Recorder : public PlatformHost {
public:
    void receivePlatformMessage(const std::string& text, int type, int arg) override {
        sent.push_back({type, text, arg});
    }
    struct Sent {
        int type;
        std::string text;
        int arg;
    };
    std::vector<Sent> sent;
};

// A new process with a recording host behind the channel.
class PlatformMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-bridge");
        ASSERT_FALSE(dataDir.empty());
        gametest::startFreshProcess(dataDir);
        PlatformMessage::setHost(&host);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the channel must let go of
        // its address here. Doing it first also keeps the recorder out of whatever is sent while
        // the process stops.
        PlatformMessage::setHost(nullptr);
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }
    static PlatformMessage* channel() { return PlatformMessage::getInstance(); }
    Recorder host;
    std::string dataDir;
};

TEST_F(PlatformMessageTest, ReplyOfTheAwaitedTypeRunsTheCallbackOnce) {
    std::vector<std::string> replies;
    channel()->sendMessage(NetTime, "", [&](const char* text) { replies.emplace_back(text); });
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, NetTime);
    EXPECT_EQ(channel()->getPendingType(), NetTime);
    channel()->receiveMessage(NetTime, "{\"month\":3}");
    // The first reply used up the wait, so this one has the right type but no callback left to
    // run; a second entry in replies would show that the callback had been kept.
    channel()->receiveMessage(NetTime, "again");
    EXPECT_EQ(replies, (std::vector<std::string>{"{\"month\":3}"}));
    EXPECT_EQ(channel()->getPendingType(), NoReply);
}

TEST_F(PlatformMessageTest, ALaterRequestWithoutCallbackEndsTheOldWait) {
    int calls = 0;
    channel()->sendMessage(NetTime, "", [&](const char*) { ++calls; });
    // A channel has one pending type, and a send without a callback still takes it over. NetTime
    // below therefore no longer matches, and that mismatch in turn clears the wait.
    channel()->sendMessage(TrackEvent, "event");
    channel()->receiveMessage(NetTime, "{}");
    EXPECT_EQ(calls, 0) << "the pending type became 12";
    EXPECT_EQ(channel()->getPendingType(), NoReply);
    channel()->receiveMessage(TrackEvent, "{}");
    EXPECT_EQ(calls, 0) << "nor does the old callback fire on the newer request's reply";
}

TEST_F(PlatformMessageTest, AReplyOfAnotherTypeIsDroppedAndEndsTheWait) {
    int calls = 0;
    channel()->sendMessage(ButtonClick, "GetVideo", [&](const char*) { ++calls; });
    channel()->receiveMessage(NetTime, "x");
    // The right type comes too late: the NetTime reply before it already ended the wait and
    // discarded the callback.
    channel()->receiveMessage(ButtonClick, "1");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(channel()->hasPendingCallback());
}

TEST_F(PlatformMessageTest, NoAdvertWhileAVideoPlays) {
    channel()->sendMessage(PlayVideo, "", [](const char*) {});
    // The pending PlayVideo request is what holds the advert back. The advert neither reaches the
    // host nor replaces the pending type, so the video's own reply can still be matched.
    channel()->sendMessage(ShowInterstitial, "");
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(channel()->getPendingType(), PlayVideo);
    channel()->receiveMessage(PlayVideo, "1");
    channel()->sendMessage(ShowInterstitial, "");
    // Two messages: the video and the advert sent after its reply. The advert refused earlier is
    // dropped, not queued, or there would be three.
    EXPECT_EQ(host.sent.size(), 2u);
}

TEST_F(PlatformMessageTest, AnalyticsTextsAreCutTo127BytesAtACharacterBoundary) {
    const std::string ascii(200, 'a');
    HostBridge::trackEvent(ascii);
    EXPECT_EQ(std::string(HostBridge::eventString()).size(), 127u);
    EXPECT_EQ(HostBridge::eventState(), 1);
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back().type, TrackEvent);
    EXPECT_EQ(host.sent.back().text, ascii) << "the message itself carries the whole name";
    std::string chinese;
    // Each character takes three bytes in UTF-8. A plain cut at 127 would leave one byte of the
    // 43rd character, so the text ends after 42 of them, at 126 bytes.
    for (int i = 0; i < 60; ++i) chinese += "关";  // 180 bytes
    HostBridge::trackEvent(chinese, "label");
    EXPECT_EQ(std::string(HostBridge::eventString()).size(), 126u) << "42 whole characters";
    EXPECT_STREQ(HostBridge::labelString(), "label");
    // The state tells the two forms apart: 1 after an event with a name alone, 2 after one with a
    // label.
    EXPECT_EQ(HostBridge::eventState(), 2);
}

using HostCodeEffects = PlatformMessageTest;

TEST_F(HostCodeEffects, SetTheHostSwitches) {
    // A new process starts with every switch off and the default operator.
    EXPECT_FALSE(HostBridge::showsWeb() || HostBridge::isWebAuto() || HostBridge::isCustomPhone() || HostBridge::isWaitingNeeded());
    EXPECT_EQ(HostBridge::serviceProvider(), "China");
    for (int code : {381, 382, 383, 384}) HostBridge::setMessage(code);
    EXPECT_TRUE(HostBridge::showsWeb());
    EXPECT_TRUE(HostBridge::isWebAuto());
    EXPECT_TRUE(HostBridge::isCustomPhone());
    EXPECT_TRUE(HostBridge::isWaitingNeeded());
    // Code 385 takes back the waiting switch that the four codes above had turned on.
    HostBridge::setMessage(385);
    EXPECT_FALSE(HostBridge::isWaitingNeeded());
    HostBridge::setMessage(601);
    EXPECT_EQ(HostBridge::serviceProvider(), "ChinaTelecom");
    HostBridge::setMessage(891);  // nothing, and no play layer needed
    // An unknown code must simply pass; no expectation follows, so this checks only that the call
    // returns.
    HostBridge::setMessage(12345);
}

}  // namespace

TEST(HostBridgeState, TheNetClockRunsOnlyOnceTheDateHasArrivedAndResetForgetsEverything) {
    // There is no fixture here, so state left by earlier tests in the same run has to be cleared
    // before the first check.
    HostBridge::reset();
    HostBridge::advanceNetClock(2.5f);
    EXPECT_FLOAT_EQ(HostBridge::netElapsed(), 0.f) << "no date from the host yet";
    HostBridge::setNetDate(1798000000);
    HostBridge::setHasNetDate(true);
    HostBridge::advanceNetClock(2.5f);
    EXPECT_FLOAT_EQ(HostBridge::netElapsed(), 2.5f);

    // Fills the bridge with values that differ from the defaults, so that the checks after reset()
    // cannot pass just because nothing was ever set. The elapsed 2.5 seconds and the date from
    // above count among them.
    HostBridge::recordEvent("name", "label");
    for (int code : {381, 382, 383, 384, 600}) HostBridge::setMessage(code);
    HostBridge::setBannerOffset(150);
    HostBridge::setChannelId("test");
    HostBridge::setClientVersion("2.0");
    HostBridge::reset();
    EXPECT_EQ(HostBridge::eventState(), 0);
    EXPECT_STREQ(HostBridge::eventString(), "");
    EXPECT_STREQ(HostBridge::labelString(), "");
    EXPECT_EQ(HostBridge::netDate(), 0);
    EXPECT_EQ(HostBridge::netMonth(), 0);
    EXPECT_FALSE(HostBridge::hasNetDate());
    EXPECT_FLOAT_EQ(HostBridge::netElapsed(), 0.f);
    EXPECT_FALSE(HostBridge::showsWeb());
    EXPECT_FALSE(HostBridge::isWebAuto());
    EXPECT_FALSE(HostBridge::isCustomPhone());
    EXPECT_FALSE(HostBridge::isWaitingNeeded());
    EXPECT_EQ(HostBridge::serviceProvider(), "China");
    // The default offset is 90, not zero, so reset() has to restore it rather than clear it.
    EXPECT_EQ(HostBridge::bannerOffset(), 90);
    EXPECT_EQ(HostBridge::channelId(), "");
    EXPECT_EQ(HostBridge::clientVersion(), "");
}
