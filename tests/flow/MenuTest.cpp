// The main menu: its buttons, the start question with a saved game, the 1-s cool-down and
// the 1.5-s lock of the bottom row.
#include "FlowFixture.h"
#include "game/ui/AlertView.h"

namespace {

// Plays the main menu through taps and the Back key, then reads the menu's flags, the dialogs and
// the saved game. Time passes only as frames are stepped, 60 to the second, so a frame count
// stands for a delay. The tests that press start first step 40 frames, because that button is
// still tiny on entry. Those that need a saved game make one by starting a game, waiting for the
// board to settle and pressing Back.
class MenuTest : public FlowFixture {
protected:
    engine::MenuItem* settings() const { return menu()->settingsItem; }
    // The panel and the dialogs' open flag are cleared by separate calls. The frame stepped here
    // counts towards the lock time: 1 + 60 + 29 frames make the 90 of 1.5 s.
    void closeOptions() {
        layer->dialogHost().optionPanel().closeOptionPanel();
        layer->dialogs().setOptionsOpen(false);
        step(1);
    }
};

TEST_F(MenuTest, EntryBuildsTheButtonsAndTheTitle) {
    EXPECT_NE(layer->getChildByTag(MenuState::kMainMenuTag), nullptr);
    EXPECT_EQ(layer->getChildByTag(MenuState::kMainMenuTag)->getLocalZOrder(), 1);
    EXPECT_FALSE(menu()->announceItem->isVisible()) << "the host has not allowed announcements";
    EXPECT_FALSE(menu()->activityItem->isVisible());
    EXPECT_TRUE(menu()->settingsItem->isVisible());
    EXPECT_FALSE(menu()->taskItem->isVisible()) << "no active task rows";
    EXPECT_EQ(host.count(MenuEnter), 1);
    for (int i = 0; i < Hud::kLightCount; ++i) EXPECT_TRUE(layer->hud().light(i)->isVisible());
    // The big buttons pop in after 0.4 s and 0.5 s.
    EXPECT_LT(menu()->startItem->getScaleX(), 0.1f);
    // 30 frames are 0.5 s, the delay of the later of the two buttons.
    step(30);
    EXPECT_FLOAT_EQ(menu()->startItem->getScaleX(), Block::s_scale.width);
    EXPECT_FLOAT_EQ(menu()->actModeItem->getScaleX(), Block::s_scale.width);
}

TEST_F(MenuTest, SettingsTwiceWithinOneAndAHalfSecondsOpensTheOptionsOnce) {
    tapNode(settings());
    EXPECT_TRUE(layer->dialogs().isOptionsOpen());
    EXPECT_TRUE(layer->dialogs().isOptionsFromMenu());
    closeOptions();
    step(60);  // 1 s: the cool-down is over, the bottom lock is not
    EXPECT_FALSE(menu()->coolDown);
    EXPECT_TRUE(menu()->bottomLock) << "lock time " << menu()->bottomLockTime;
    tapNode(settings());
    EXPECT_FALSE(layer->dialogs().isOptionsOpen()) << "the bottom row is locked for 1.5 s";
    // A tap the lock swallowed does not restart it: 1.5 s after the first tap it works.
    step(29);
    tapNode(settings());
    EXPECT_TRUE(layer->dialogs().isOptionsOpen());
}

TEST_F(MenuTest, StartWithASavedGameAsksAndOkStartsANewGame) {
    // Leave a game in progress, as the back key does.
    step(40);
    tapNode(menu()->startItem);
    // stepUntil() gives the number of frames waited, so 0 passes too: the condition may hold
    // already.
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 0);
    ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
    key(engine::KeyCode::Back);
    ASSERT_EQ(state(), kStateMenu);
    ASSERT_TRUE(layer->gameSaver().savedGameExists());
    step(40);
    tapNode(menu()->startItem);
    auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(alert, nullptr) << "the question";
    EXPECT_FALSE(menu()->starting);
    // While it is up, the buttons do nothing.
    tapNode(menu()->actModeItem);
    tapNode(menu()->startItem);
    // The same pointer shows that the second start tap neither replaced the question nor closed
    // it.
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), alert);
    alert->button1Callback(nullptr);
    EXPECT_TRUE(menu()->starting);
    EXPECT_TRUE(menu()->newGame);
    EXPECT_FALSE(layer->gameSaver().savedGameExists()) << "OK removes the saved game";
    step(2);
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr);
    // Two frames of the 60-frame countdown have already been stepped, so about 58 remain; the
    // bound of 50 leaves some slack.
    EXPECT_GE(stepUntil([&] { return state() == kStateStage; }), 50);
    EXPECT_EQ(layer->progress().stage(), 0);
}

TEST_F(MenuTest, ContinueRestoresTheSavedStageOneSecondLater) {
    step(40);
    tapNode(menu()->startItem);
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 0);
    ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
    // Kept to compare with the restored board at the end.
    const int blocks = layer->boardView().numberOfBlocks();
    key(engine::KeyCode::Back);
    ASSERT_EQ(state(), kStateMenu);
    step(40);
    tapNode(menu()->startItem);
    auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(alert, nullptr);
    alert->button2Callback(nullptr);
    EXPECT_TRUE(menu()->starting);
    EXPECT_FALSE(menu()->newGame);
    EXPECT_TRUE(layer->gameSaver().savedGameExists()) << "nothing is removed on continue";
    // Waits for any state but the menu, so a detour through the stage intro would fail the check
    // for play below.
    const int waited = stepUntil([&] { return state() != kStateMenu; });
    EXPECT_EQ(waited, 60);
    EXPECT_EQ(state(), kStatePlay);
    EXPECT_EQ(layer->progress().stage(), 0);
    EXPECT_EQ(layer->boardView().numberOfBlocks(), blocks);
}

TEST_F(MenuTest, ButtonsDoNothingDuringTheCountdown) {
    step(40);
    tapNode(menu()->startItem);
    ASSERT_TRUE(menu()->starting);
    // Ten of the 60 countdown frames, so the taps fall well inside it.
    step(10);
    tapNode(settings());
    tapNode(menu()->actModeItem);
    EXPECT_FALSE(layer->dialogs().isOptionsOpen());
    EXPECT_FALSE(layer->flags().isPopupShown());
}

}  // namespace
