// The back and menu keys in every branch of their handling, pressed as a player would.
#include "FlowFixture.h"
#include "game/ui/AlertView.h"

namespace {

using KeysTest = FlowFixture;

// The dialog and the dimming layer are both looked up by tag among the play layer's children. The
// 100 in the order check is the dialog's drawing order, while the 100 in the tag lookups is the
// dimming layer's tag.
TEST_F(KeysTest, BackOnTheMenuAsksBeforeLeavingAndBackAgainClosesTheQuestion) {
    key(engine::KeyCode::Back);
    auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(alert, nullptr) << "the exit question";
    EXPECT_EQ(alert->getLocalZOrder(), 100);
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_NE(layer->getChildByTag(100), nullptr) << "dimmed";
    key(engine::KeyCode::Back);
    // No frame is stepped in between: the second press has to take away the dialog, the dimming
    // and the popup flag before it returns, and must not count as a yes to leaving.
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
    EXPECT_EQ(host.count(ExitGame), 0);
}

TEST_F(KeysTest, ConfirmingTheExitQuestionAsksTheHostToEndTheGame) {
    key(engine::KeyCode::Back);
    auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(alert, nullptr);
    // The button's callback is called directly, without a touch. The message to the host goes out
    // within the call; the dialog is checked two frames later.
    alert->button1Callback(nullptr);
    EXPECT_EQ(host.count(ExitGame), 1);
    step(2);
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

TEST_F(KeysTest, ChannelsWithTheirOwnExitDialogGetMessageSixteenAtOnce) {
    for (const char* channel : {"oppo", "xiaomi", "unipay"}) {
        // The reset keeps settings from the previous channel out of this one, so each pass tests a
        // single plug.
        GameConfig::GetInstance()->reset();
        GameConfig::GetInstance()->plugs = {channel};
        // The host keeps its messages for the whole test, so each channel is measured against the
        // count before its own key press.
        const int before = host.count(ExitGame);
        key(engine::KeyCode::Back);
        EXPECT_EQ(host.count(ExitGame), before + 1) << channel;
        EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr) << channel;
    }
}

TEST_F(KeysTest, BackIsIgnoredOnceTheMenuIsLeftForAGame) {
    step(40);
    tapNode(menu()->startItem);
    // Makes sure the tap really started a game; otherwise the key would meet an idle menu, where
    // it opens the exit question.
    ASSERT_TRUE(menu()->starting);
    key(engine::KeyCode::Back);
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

// Each press undoes one thing only: a running prop mode takes the key and play goes on, and only a
// press with no mode active leaves for the menu.
TEST_F(KeysTest, BackInPlayEndsAPropModeFirstThenLeavesForTheMenuWithTheGameSaved) {
    playStageWith(0);
    // Two red neighbours leave a possible move on the board. Without one, the next settle would
    // end the stage and the state would no longer be play.
    layer->boardView().createBlockAtRow(0, 0, BlockColorRed);
    layer->boardView().createBlockAtRow(0, 1, BlockColorRed);
    layer->flags().setBoardBusy(false);
    step(1);
    ASSERT_EQ(state(), kStatePlay);

    // The flag is set by hand, so the key meets a settling board without any block having to move.
    layer->flags().setBoardBusy(true);
    key(engine::KeyCode::Back);
    EXPECT_EQ(state(), kStatePlay) << "ignored while the board settles";
    layer->flags().setBoardBusy(false);

    layer->propController().modes().setColorMode(true);
    key(engine::KeyCode::Back);
    EXPECT_FALSE(layer->propController().modes().isColorMode());
    EXPECT_EQ(state(), kStatePlay);

    layer->propController().modes().setHammerMode(true);
    key(engine::KeyCode::Back);
    EXPECT_FALSE(layer->propController().modes().isHammerMode());
    EXPECT_EQ(state(), kStatePlay);

    key(engine::KeyCode::Back);
    EXPECT_EQ(state(), kStateMenu);
    EXPECT_TRUE(layer->gameSaver().savedGameExists()) << "the game is saved on the way out";
    // Leaving clears the run in memory, score 0 and stage -1, while the saved game stays.
    EXPECT_EQ(layer->progress().score(), 0);
    EXPECT_EQ(layer->progress().stage(), -1);
}

TEST_F(KeysTest, BackIsIgnoredWhileAnotherSceneRuns) {
    auto* director = engine::Director::getInstance();
    // The pushed scene covers the play layer without destroying it, so the layer could still react
    // to keys; it must notice that its own scene is not the running one. The frame stepped
    // afterwards lets the director make the switch.
    director->pushScene(engine::Scene::create());
    step(1);
    ASSERT_NE(director->getRunningScene(), layer->getParent());
    key(engine::KeyCode::Back);
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr);
    key(engine::KeyCode::Menu);
    EXPECT_FALSE(layer->dialogs().isOptionsOpen());
    // Brings the play scene back before the fixture is torn down.
    director->popScene();
    step(1);
}

TEST_F(KeysTest, MenuKeyOpensTheOptionsOnTheMenuAndInPlayButNotUnderAPopup) {
    key(engine::KeyCode::Menu);
    EXPECT_TRUE(layer->dialogs().isOptionsOpen()) << "on the main menu too";
    EXPECT_TRUE(layer->dialogs().isOptionsFromMenu());
    key(engine::KeyCode::Back);
    // Gives the options thirty frames to close after the back key, so the next part starts with
    // none open.
    step(30);
    ASSERT_FALSE(layer->dialogs().isOptionsOpen());
    playStageWith(0);
    // A pair that can be removed keeps the game in play, as an empty board would lead to the
    // result.
    layer->boardView().createBlockAtRow(0, 0, BlockColorRed);
    layer->boardView().createBlockAtRow(0, 1, BlockColorRed);
    layer->flags().setBoardBusy(false);
    step(1);
    layer->dialogHost().popup().showPopup(true, false);
    key(engine::KeyCode::Menu);
    EXPECT_FALSE(layer->dialogs().isOptionsOpen()) << "not under a popup";
    // Only the popup is taken away before the key is pressed again, which shows that it alone held
    // the options back.
    layer->dialogHost().popup().showPopup(false, false);
    key(engine::KeyCode::Menu);
    EXPECT_TRUE(layer->dialogs().isOptionsOpen());
    EXPECT_TRUE(layer->flags().isPopupShown());
}

}  // namespace
