// Progression on a plain layer, without the play layer's set-up: the flags, the dialogs'
// owner, the props and an activity session are all it is given. The attendance book is
// opened through it, the host's network time is answered, and the player taps the cells
// as on the phone: today's slot pays into the inventory and the settings store once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "game/activity/ActivitySession.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/Progression.h"
#include "game/props/PropController.h"
#include "game/ui/DialogHost.h"
#include "game/ui/PlayFlags.h"
#include "support/GameProcess.h"
#include "support/Scratch.h"

namespace {

class ProgressionAlone : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "CST-8", 1);
        tzset();
        dataDir = gametest::makeTempDataDir("glimzo-progalone");
        ASSERT_FALSE(dataDir.empty());
        engine::setLogLevel(engine::LogLevel::Warn);
        engine::Clock::setFixed(static_cast<double>(march(10)));
        gametest::startFreshProcess(dataDir);
        layer = gametest::runPlainLayer();
        dialogs = std::make_unique<DialogHost>(*layer, flags, DialogEvents{});
        // The props the rewards are paid into, over a board view of their own that this test
        // never fills.
        view = std::make_unique<BoardView>(*layer, board, progress, flags, BoardEvents{});
        props = std::make_unique<PropController>(*layer, *view, board, flags, PropEvents{});
        progression = std::make_unique<Progression>(*layer, flags, *dialogs, *props, activity, ProgressionEvents{});
        props->shop().loadPropNum();
        step();
    }
    void TearDown() override {
        progression.reset();
        props.reset();
        dialogs.reset();
        gametest::stopProcess();
        engine::Clock::useSystemClock();
        gametest::removeDataDir(dataDir);
    }

    static long long march(int day, int hour = 12) { return testsupport::localTime(2026, 3, day, hour, 0, 0); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        input->dispatchTouchBegan(1, at);
        input->dispatchTouchEnded(1, at);
        step();
    }
    AttendanceBook* book() const { return dynamic_cast<AttendanceBook*>(layer->getChildByTag(AttendanceBook::kTag)); }
    // Opened through progression; the host answers the network-time request with `now`.
    AttendanceBook* openAt(long long now) {
        progression->showAttendanceBook();
        AttendanceBook* b = book();
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        step();
        EXPECT_EQ(PlatformMessage::getInstance()->getPendingType(), NetTime);
        PlatformMessage::getInstance()->receiveMessage(NetTime, stringFormat("{\"date\":%lld}", now).c_str());
        return b;
    }
    void closeBook() {
        AttendanceBook* b = book();
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < 400 && b->getAlert(); ++i) step();
        press(b->getCloseButton());
        EXPECT_EQ(book(), nullptr);
    }
    int storedHammers() const { return engine::UserDefault::getInstance()->getIntegerForKey(keys::pack(PROP_HAMMER).c_str(), -1); }

    std::string dataDir;
    engine::Layer* layer = nullptr;
    BoardModel board;
    PlayFlags flags;
    ActivitySession activity;
    StageProgress progress;
    std::unique_ptr<BoardView> view;
    std::unique_ptr<DialogHost> dialogs;
    std::unique_ptr<PropController> props;
    std::unique_ptr<Progression> progression;
};

}  // namespace

TEST_F(ProgressionAlone, AttendanceSignInPaysOncePerDayIntoTheInventory) {
    // A fresh store: the start-up load gives the default count and writes nothing.
    const int hammers = props->inventory().count(PROP_HAMMER);
    ASSERT_EQ(storedHammers(), -1);

    AttendanceBook* b = openAt(march(10));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(flags.isPopupShown()) << "the book opens under the modal veil";
    ASSERT_EQ(b->cell(1)->getStatus(), AttendanceCell::kToday);
    press(b->cell(1));
    EXPECT_EQ(b->cell(1)->getStatus(), AttendanceCell::kSigned);
    EXPECT_EQ(props->inventory().count(PROP_HAMMER), hammers + 1);
    EXPECT_EQ(storedHammers(), hammers + 1) << "the grant reaches the settings store";
    press(b->cell(1));  // a signed cell pays nothing more
    EXPECT_EQ(props->inventory().count(PROP_HAMMER), hammers + 1);
    closeBook();
    EXPECT_FALSE(flags.isPopupShown()) << "closing lifts the veil";

    // Later the same day: no slot opens and a tap on the next one pays nothing.
    b = openAt(march(10, 20));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->cell(1)->getStatus(), AttendanceCell::kSigned);
    EXPECT_EQ(b->cell(2)->getStatus(), AttendanceCell::kPlain);
    press(b->cell(2));
    EXPECT_EQ(props->inventory().count(PROP_HAMMER), hammers + 1);
    EXPECT_EQ(props->inventory().luckyStars(), 0);
    closeBook();

    // The next day opens slot 2, whose lucky stars go to the balance and its record.
    b = openAt(march(11, 0));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->cell(2)->getStatus(), AttendanceCell::kToday);
    const int stars = props->inventory().luckyStars();
    press(b->cell(2));
    EXPECT_EQ(props->inventory().luckyStars(), stars + 15);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::kLuckyStars, -1), stars + 15);
}
