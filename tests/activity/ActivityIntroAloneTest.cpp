// The activity intro over a plain layer, without the play layer: a session, the dimming popup
// and two recording handlers are all it is given. A host that asked the game to wait for its
// network time gets a waiting indicator instead of the panel until the time comes in or the
// wait gives up; either way the panel opens once, and its start button reaches the handler.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/activity/ActivityIntro.h"
#include "game/activity/ActivitySession.h"
#include "game/activity/StartLayer.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformHost.h"
#include "game/bridge/PlatformMessage.h"
#include "game/ui/DialogState.h"
#include "game/ui/PlayFlags.h"
#include "game/ui/Popup.h"
#include "support/GameProcess.h"

namespace {

// Counts the host's requests for the network time.
class TimeRequests : public PlatformHost {
public:
    void receivePlatformMessage(const std::string&, int type, int) override { count += type == NetTime; }
    int count = 0;
};

struct WaitCase {
    const char* name;
    bool hostWaits;   // the host sent code 384
    bool timeKnown;   // its time had come in before the button was pressed
    int timeAtFrame;  // the frame the host pushes its time, -1 for never
    // The panel opens within these frames after the button (0: at once).
    int openFrom;
    int openTo;
    int requests;  // times the host is asked for its time
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class ActivityIntroAlone : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-intro");
        ASSERT_FALSE(dataDir.empty());
        engine::setLogLevel(engine::LogLevel::Warn);
        gametest::startFreshProcess(dataDir);
        PlatformMessage::setHost(&host);
        layer = gametest::runPlainLayer();
        step();
    }
    void TearDown() override {
        PlatformMessage::setHost(nullptr);
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    startLayer* panel() const { return dynamic_cast<startLayer*>(layer->getChildByTag(ActivitySession::kPanelTag)); }
    engine::Node* waiting() const { return layer->getChildByTag(ActivitySession::kWaitingTag); }
    bool dimmed() const { return flags.isPopupShown() && layer->getChildByTag(100) != nullptr; }
    void press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        const engine::Size s = item->getContentSize();
        const engine::Vec2 at = item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        input->dispatchTouchBegan(1, at);
        input->dispatchTouchEnded(1, at);
    }

    std::string dataDir;
    TimeRequests host;
    engine::Layer* layer = nullptr;
    PlayFlags flags;
    DialogState dialogs;
    ActivitySession session;
    int started = 0;
    int left = 0;
};

TEST_P(ActivityIntroAlone, OpensThePanelOnceTheHostsTimeIsInOrTheWaitGivesUp) {
    const WaitCase& c = GetParam();
    HostBridge::setWaitingNeeded(c.hostWaits);
    HostBridge::setHasNetDate(c.timeKnown);
    Popup popup(*layer, flags, dialogs);
    ActivityIntro intro(session, *layer, popup, [this] { ++started; }, [this] { ++left; });

    intro.openActivityIntro();
    int frame = 0;
    for (; panel() == nullptr && frame <= c.openTo + 60; ++frame) {
        EXPECT_NE(waiting(), nullptr) << "the indicator stands in for the panel, frame " << frame;
        EXPECT_TRUE(dimmed()) << "frame " << frame;
        if (frame == c.timeAtFrame) {
            HostBridge::setNetDate(1798000000);
            HostBridge::setHasNetDate(true);
        }
        step();
    }
    ASSERT_NE(panel(), nullptr) << "the panel never opened";
    EXPECT_GE(frame, c.openFrom);
    EXPECT_LE(frame, c.openTo);
    EXPECT_EQ(waiting(), nullptr);
    EXPECT_FALSE(session.isWaitingNetTime());
    EXPECT_TRUE(dimmed()) << "the panel stays dimmed behind";
    EXPECT_EQ(host.count, c.requests);

    // The host's own answer after the wait was over opens nothing a second time.
    startLayer* opened = panel();
    intro.getNetTimeCallBack();
    step(60);
    EXPECT_EQ(panel(), opened);
    int panels = 0;
    for (engine::Node* child : layer->getChildren()) panels += dynamic_cast<startLayer*>(child) != nullptr;
    EXPECT_EQ(panels, 1);

    press(opened->startButton());
    step();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(panel(), nullptr) << "the panel closes itself before its handler runs";
}

// Frames at 1/60 s: the wait looks at the time once a frame and gives up after six seconds.
INSTANTIATE_TEST_SUITE_P(
    HostTime, ActivityIntroAlone,
    ::testing::Values(WaitCase{"HostDoesNotWait", false, false, -1, 0, 0, 0},
                      WaitCase{"TimeAlreadyIn", true, true, -1, 0, 0, 0},
                      WaitCase{"TimeComesAfterTwoSeconds", true, false, 120, 121, 122, 1},
                      WaitCase{"TimeNeverComes", true, false, -1, 355, 365, 1}),
    [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

}  // namespace
