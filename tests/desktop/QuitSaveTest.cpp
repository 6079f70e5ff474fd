// Ending the session without the back key (window closed, SIGTERM, the background hook):
// the game is saved as leaving for the menu saves it, whatever frame of a removal, fall or
// shuffle the player quits on, and the high score seen is the one the next start reads.
#include "../props/PlayLayerFixture.h"
#include "game/flow/AppDelegate.h"
#include "game/flow/GameStates.h"

namespace {

class QuitSave : public PlayLayerFixture {
protected:
    // A board where one tap pops a red group of 11 (a full column and one cell beside it),
    // after which blocks fall and the columns right of the emptied one close to the left.
    static std::vector<std::string> groupBoard() {
        std::vector<std::string> rows = checker();
        for (int row = 0; row < 10; ++row) paint(rows, row, 2, 'R');
        for (int row = 0; row < 10; ++row) paint(rows, row, 1, row % 2 ? 'G' : 'B');
        paint(rows, 5, 3, 'R');
        return rows;
    }
    void startGame(int stage, int score) {
        enterPlayWithEmptyBoard();
        layer->boardView().input().setTouchMode(true);
        layer->progress().setStage(stage);
        layer->progress().setScore(score);
        layer->progress().setDisplayScore(score);
        setBoard(groupBoard());
        layer->flags().setBoardBusy(false);
        step(1);
    }
};

// The board and score a removal comes to rest on when nobody quits.
struct Settled {
    std::vector<std::string> board;
    int score = 0;
};

TEST_F(QuitSave, QuittingOnAnyFrameOfARemovalContinuesWithItsSettledResult) {
    startGame(2, 1000);
    tap(0, 2);
    ASSERT_TRUE(layer->flags().isBoardBusy());
    ASSERT_TRUE(settle());
    const Settled rest{boardText(), layer->progress().score()};
    ASSERT_GT(rest.score, 1000);
    ASSERT_NE(rest.board, groupBoard());

    // Frames after the tap: before the first pop, between pops, during the fall, during
    // the column closing, and after everything rests.
    for (int quitAfter : {0, 1, 4, 9, 15, 25, 40, 200}) {
        SCOPED_TRACE("quit " + std::to_string(quitAfter) + " frames after the tap");
        restartProcess();
        startGame(2, 1000);
        tap(0, 2);
        step(quitAfter);
        AppDelegate::getInstance()->applicationWillTerminate();
        restartProcess();

        continueSavedGame();
        EXPECT_EQ(layer->getCurStateId(), kStatePlay);
        EXPECT_EQ(layer->progress().stage(), 2);
        EXPECT_EQ(layer->progress().score(), rest.score);
        EXPECT_EQ(boardText(), rest.board);
    }
}

TEST_F(QuitSave, TheBackgroundHookSavesAndTheGameGoesOn) {
    startGame(0, 500);
    AppDelegate::getInstance()->applicationDidEnterBackground();
    AppDelegate::getInstance()->applicationWillEnterForeground();
    EXPECT_EQ(layer->getCurStateId(), kStatePlay) << "still playing";
    tap(0, 2);
    ASSERT_TRUE(settle());
    const auto board = boardText();
    AppDelegate::getInstance()->applicationDidEnterBackground();
    restartProcess();
    continueSavedGame();
    EXPECT_EQ(boardText(), board) << "the later save replaces the earlier one";
}

TEST_F(QuitSave, QuittingDuringAShuffleKeepsTheShuffledBoardItWasPaidFor) {
    startGame(1, 0);
    layer->propController().shop().setProp(PROP_SHUFFLE, 3);
    press(layer->propController().bar().button(PROP_SHUFFLE));
    ASSERT_TRUE(layer->propController().modes().isShuffling());
    step(5);
    AppDelegate::getInstance()->applicationWillTerminate();
    step(30);
    ASSERT_FALSE(layer->propController().modes().isShuffling());
    const auto shuffled = boardText();
    ASSERT_NE(shuffled, groupBoard());
    restartProcess();
    continueSavedGame();
    EXPECT_EQ(boardText(), shuffled);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), 2);
}

TEST_F(QuitSave, TheHighScoreSeenIsTheOneStored) {
    startGame(0, 0);
    layer->progress().setHiScore(1000);
    layer->progress().setScore(990);
    layer->progress().setDisplayScore(990);
    tap(0, 2);  // 11 blocks: 605 points
    step(6);    // part of the points paid, the counter still rising
    AppDelegate::getInstance()->applicationWillTerminate();
    const int shownAtQuit = layer->progress().hiScore();
    EXPECT_EQ(shownAtQuit, 990 + 605) << "what the removal comes to";
    restartProcess();
    EXPECT_EQ(layer->progress().hiScore(), shownAtQuit);
}

TEST_F(QuitSave, QuittingDuringAStageIntroKeepsThatStage) {
    startGame(3, 8200);
    layer->flags().setResumed(false);
    layer->changeState(kStateStage);  // stage 5's intro (index 4) after stage 4 was passed
    step(30);
    ASSERT_EQ(layer->getCurStateId(), kStateStage);
    ASSERT_EQ(layer->progress().stage(), 4);
    AppDelegate::getInstance()->applicationWillTerminate();
    restartProcess();
    continueSavedGame();
    EXPECT_EQ(layer->getCurStateId(), kStateStage) << "the intro again";
    ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStatePlay; }, 600));
    EXPECT_EQ(layer->progress().stage(), 4);
    EXPECT_EQ(layer->progress().score(), 8200);
}

// The back key during a shuffle's moves waits for them like for a settle, so the save it
// makes never holds the board from before a shuffle already paid for.
TEST_F(QuitSave, BackKeyDuringAShuffleWaitsForItsMoves) {
    startGame(1, 0);
    layer->propController().shop().setProp(PROP_SHUFFLE, 0);
    const int stars = layer->props().luckyStars();
    ASSERT_GE(stars, 10);
    press(layer->propController().bar().button(PROP_SHUFFLE));
    // None in stock: the player says yes to spending the stars.
    auto* question = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(question, nullptr);
    question->button1Callback(nullptr);
    ASSERT_TRUE(layer->propController().modes().isShuffling());
    step(5);
    auto* input = engine::Director::getInstance()->getEventDispatcher();
    input->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(layer->getCurStateId(), kStatePlay) << "ignored while the blocks move";
    step(20);
    ASSERT_FALSE(layer->propController().modes().isShuffling());
    const auto shuffled = boardText();
    input->dispatchKeyReleased(engine::KeyCode::Back);
    step(2);
    ASSERT_EQ(layer->getCurStateId(), kStateMenu);
    restartProcess();
    continueSavedGame();
    EXPECT_EQ(boardText(), shuffled);
    EXPECT_EQ(layer->props().luckyStars(), stars - 10) << "paid once";
}

}  // namespace
