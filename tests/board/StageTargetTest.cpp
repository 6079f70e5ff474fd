// The play layer's stage target and clearing bonus, and the sweep of the blocks left at the
// end of a stage as the result state runs it.
#include "BoardFixture.h"

using StageTarget = BoardFixture;

// The tables themselves are the model's (BoardModelTest); the layer hands over its stage,
// mode, table and revive.
TEST_F(StageTarget, StageIsClearedAtTheTargetOfItsStage) {
    // Reaching the target exactly is enough: 51499 fails and 51500 passes.
    layer->progress().setStage(20);
    layer->progress().setOldClearScore(true);
    EXPECT_EQ(layer->boardView().getClearScore(), 51500);
    layer->progress().setScore(51499);
    EXPECT_FALSE(layer->boardView().isStageCleared());
    layer->progress().setScore(51500);
    EXPECT_TRUE(layer->boardView().isStageCleared());
}

// The stage number does not matter in this mode. A score one point below the fixed target of
// 999999999 still does not clear the stage.
TEST_F(StageTarget, ActivityModeHasNoReachableTarget) {
    layer->activity().setActive(true);
    layer->progress().setStage(3);
    EXPECT_EQ(layer->boardView().getClearScore(), 999999999);
    layer->progress().setScore(999999998);
    EXPECT_FALSE(layer->boardView().isStageCleared());
}

// The same argument pays a quarter more after a revive: 380 * 1.25 = 475.
TEST_F(StageTarget, RevivedStagePaysItsOwnBonus) {
    layer->progress().setReviveUsed(false);
    EXPECT_EQ(layer->boardView().getBonus(9), 380);
    layer->progress().setReviveUsed(true);
    EXPECT_EQ(layer->boardView().getBonus(9), 475);
}

// The sweep goes through the columns from left to right and each column from top to bottom,
// starting at 1.0 s and adding 0.075 s per block. Empty cells take no slot: the block at (0, 3)
// follows (0, 0) directly at 1.15 s, despite two empty columns between them.
TEST_F(StageTarget, RemainingBlocksAreMarkedColumnByColumnFromTheTopWithoutPoints) {
    std::vector<std::string> rows(10, "..........");
    rows[8] = "R.........";
    rows[9] = "G..B......";
    setBoard(rows);
    EXPECT_EQ(layer->boardView().destroyRemainingBlocks(), 3);
    const struct { int row, col; float delay; } expected[] = {{1, 0, 1.0f}, {0, 0, 1.075f}, {0, 3, 1.15f}};
    for (const auto& e : expected) {
        Block* b = layer->boardView().blockAt(e.row, e.col);
        EXPECT_EQ(layer->boardView().stateOf(b), BlockStateDestroying);
        EXPECT_FLOAT_EQ(b->delay, e.delay) << "cell " << e.row << "," << e.col;
        // Zero points are stored on the block itself, so its pop adds nothing to the score.
        EXPECT_EQ(b->subScore, 0);
    }
}

TEST_F(StageTarget, ResultStatePopsThreeLeftBlocksAtOneSecondAndAfter) {
    std::vector<std::string> rows(10, "..........");
    rows[8] = "R.........";
    rows[9] = "GB........";
    setBoard(rows);
    layer->progress().setStage(0);
    layer->progress().setScore(500);
    // Entering the state directly starts the sweep without a last move, so the frames are counted
    // from here.
    layer->changeState(kStateResult);
    int frame = 0;
    int popFrames[3] = {};
    int popped = 0;
    // The frame limit ends the loop if a block never pops, and the assertion after it reports that
    // instead of hanging.
    while (popped < 3 && frame < 200) {
        step();
        ++frame;
        while (popped < 3 && layer->boardView().numberOfBlocks() == 2 - popped) popFrames[popped++] = frame;
    }
    ASSERT_EQ(popped, 3);
    // 1.0, 1.075 and 1.15 s at 60 frames per second: a block pops in the frame after its
    // delay has run out.
    EXPECT_EQ(popFrames[0], 61);
    // 1.075 s is 64.5 frames, so the delay runs out in frame 65 and the pop follows in 66. 1.15 s
    // is 69 frames, which gives 70.
    EXPECT_EQ(popFrames[1], 66);
    EXPECT_EQ(popFrames[2], 70);
    // These pops fall in three different frames, so each has its own sound.
    EXPECT_EQ(plays("pop_star.mp3"), 3);
    EXPECT_EQ(layer->progress().score(), 500) << "no points for swept blocks before the bonus is paid";
}

namespace {
// Three full rows in the checker pattern: 30 blocks, no move.
std::vector<std::string> thirtyBlocks() {
    std::vector<std::string> rows(10, "..........");
    // i = 7 to 9 are board rows 2 to 0, and 9 - i is the row number. The colour follows the parity
    // of row plus column, so direct neighbours differ.
    for (int i = 7; i < 10; ++i)
        for (int col = 0; col < 10; ++col) rows[static_cast<size_t>(i)][static_cast<size_t>(col)] = ((9 - i + col) % 2) ? 'Y' : 'P';
    return rows;
}
}  // namespace

// When the tenth block of the sweep pops, the delays of the others are set anew, counting from 0
// for the next block in line.
TEST_F(StageTarget, TenthSweptBlockRetimesTheRestAtShortIntervals) {
    setBoard(thirtyBlocks());
    layer->progress().setStage(0);
    layer->changeState(kStateResult);
    // Stops in the frame of the tenth pop, before the new delays have run down. The exact check
    // that follows makes sure no further block went in that frame.
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().numberOfBlocks() <= 20; }, 200));
    ASSERT_EQ(layer->boardView().numberOfBlocks(), 20);
    // Columns 0 to 2 and the top of column 3 are gone; the rest follow 0.075 s apart.
    int j = 0;
    // Same order as the sweep. The gap at (2, 3) is skipped without using up a slot, so (1, 3)
    // gets 0 and the last block, (0, 9), gets 19 * 0.075 = 1.425 s.
    for (int col = 3; col < 10; ++col)
        for (int row = 2; row >= 0; --row) {
            Block* b = layer->boardView().blockAt(row, col);
            if (!b) continue;
            EXPECT_NEAR(b->delay, 0.075f * static_cast<float>(j), 1e-5f) << "cell " << row << "," << col;
            ++j;
        }
    EXPECT_EQ(j, 20);
}

// On a full board the first 30 blocks get slots 0 to 29, counted down each column from row 9. The
// other 70 share slot 29, 29 * 0.075 = 2.175 s, and so are due together with the bottom block of
// column 2.
TEST_F(StageTarget, ActivityModeSpreadsOnlyTheFirstThreeColumns) {
    layer->activity().setActive(true);
    setBoard(checker());
    layer->boardView().destroyBlocksImmediately();
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(9, 0)->delay, 0.f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(0, 0)->delay, 9 * 0.075f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(0, 2)->delay, 29 * 0.075f);
    for (int col = 3; col < 10; ++col)
        for (int row = 0; row < 10; ++row) EXPECT_FLOAT_EQ(layer->boardView().blockAt(row, col)->delay, 29 * 0.075f);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(5, 5)), BlockStateIdle) << "re-timing does not change the state";
}

// This sweep goes row by row from the top, left to right, unlike the column order of the result
// sweep. Delays start at 0.075 s and grow by 0.02 s per block: (1, 0), (1, 1), then (0, 0) at
// 0.115 s.
TEST_F(StageTarget, BonusStageSweepPaysFivePointsPerBlock) {
    std::vector<std::string> rows(10, "..........");
    rows[8] = "RG........";
    rows[9] = "GR........";
    setBoard(rows);
    layer->progress().setScore(0);
    layer->boardView().stageOver(0.f);
    EXPECT_TRUE(layer->flags().isBoardBusy());
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(1, 0)->delay, 0.075f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(1, 1)->delay, 0.095f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(0, 0)->delay, 0.115f);
    ASSERT_TRUE(settle());
    // Four blocks at a flat 5 points each; the square rule for groups is not used.
    EXPECT_EQ(layer->progress().score(), 20);
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 0);
    EXPECT_EQ(layer->getCurStateId(), kStateResult);
}
