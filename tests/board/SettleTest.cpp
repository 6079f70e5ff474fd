// Settling frame by frame through the play state: the pause and acceleration of a fall,
// column closing, the landing sound, the activity-mode refill and the end of a stage.
#include <cmath>

#include "BoardFixture.h"

using Settle = BoardFixture;

namespace {
// Whether any block of the column is not idle.
bool columnBusy(MainLayer* layer, int col) { return layer->boardView().isMovingColumn(col); }
}  // namespace

// The two reds at the bottom of column 0 leave eight blocks to drop two rows. The test follows the
// lowest and the highest of them to show that the column moves as one: same pause, same start.
TEST_F(Settle, BlocksAboveARemovalPauseFiveFramesThenFallAccelerating) {
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 1, 0, 'R');
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    setBoard(rows);
    Block* above = layer->boardView().blockAt(2, 0);
    Block* top = layer->boardView().blockAt(9, 0);
    const float startY = above->getPositionY();
    tap(0, 0);
    // Both reds pop (the second 0.075 s after the first); nothing above moves meanwhile.
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(1, 0) != nullptr && layer->boardView().blockAt(0, 0) == above; }, 30));
    // The grid changes before the picture does. The block from row 2 already belongs to cell (0,0)
    // and counts as moving, yet it is still drawn at its old height.
    EXPECT_EQ(layer->boardView().stateOf(above), BlockStateMoving);
    EXPECT_EQ(layer->boardView().stateOf(top), BlockStateMoving);
    EXPECT_FLOAT_EQ(above->getPositionY(), startY);
    // The pop impulse of 400 holds the column for five frames.
    for (int f = 1; f <= 5; ++f) {
        // Each frame takes 80 off the impulse of 400, so 400 / 80 = 5 frames pass before the speed
        // turns downward. The upward part is not shown as a rise: the blocks stay exactly where
        // they were.
        step();
        EXPECT_FLOAT_EQ(above->getPositionY(), startY) << "frame " << f << " after the last pop";
        EXPECT_FLOAT_EQ(top->getPositionY(), BoardView::originBlockPositionAtRow(9, 0).y);
    }
    // Then gravity: 80 more units per second each frame.
    float y = startY;
    for (int f = 1; f <= 4; ++f) {
        step();
        // At 60 frames per second the steps are 80/60 = 1.33, 2.67, 4 and 5.33 units, so a frame's
        // drop already includes the speed gained in that frame.
        EXPECT_NEAR(y - above->getPositionY(), 80.f * float(f) / 60.f, 1e-3f) << "fall step " << f;
        y = above->getPositionY();
    }
    ASSERT_TRUE(settle());
    EXPECT_FLOAT_EQ(above->getPositionY(), BoardView::originBlockPositionAtRow(0, 0).y);
    EXPECT_EQ(layer->boardView().blockAt(7, 0), top);
    EXPECT_EQ(layer->boardView().blockAt(9, 0), nullptr);
}

// The first string is the top row, so the yellow block starts in row 9 above the red pair's
// column. Twelve falling frames bring it to 12 * 80 = 960 units per second; the thirteenth would
// make 1040 and is cut to 1000.
TEST_F(Settle, FallSpeedIsClampedTo1000UnitsPerSecond) {
    std::vector<std::string> rows(10, "..........");
    rows[0] = "Y.........";
    rows[9] = "RR........";
    setBoard(rows);
    Block* falling = layer->boardView().blockAt(9, 0);
    tap(0, 0);
    // The yellow block falls nine rows: long enough to reach the limit.
    float fastest = 0.f;
    float y = falling->getPositionY();
    // The predicate runs after each frame and doubles as the probe: it keeps the largest drop seen
    // in one frame, and 1000 / 60 = 16.67 units is the most allowed.
    ASSERT_TRUE(stepUntil([&] {
        float dy = y - falling->getPositionY();
        y = falling->getPositionY();
        fastest = std::max(fastest, dy);
        return !layer->flags().isBoardBusy();
    }));
    EXPECT_NEAR(fastest, 1000.f / 60.f, 1e-3f);
}

// Column 4 is cut down to a red pair so that one tap empties it. Column 7 is tapped first and must
// already be falling when the gap opens; the order of the taps creates the overlap under test.
TEST_F(Settle, ClosingWaitsForAFallingColumnToTheRight) {
    auto rows = checker();
    for (int r = 0; r < 10; ++r) paint(rows, r, 4, '.');
    paint(rows, 0, 4, 'R');
    paint(rows, 1, 4, 'R');
    paint(rows, 0, 7, 'G');
    paint(rows, 1, 7, 'G');
    setBoard(rows);
    Block* fromColumn5 = layer->boardView().blockAt(0, 5);
    Block* top7 = layer->boardView().blockAt(9, 7);
    tap(0, 7);
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(0, 7) && layer->boardView().stateOf(layer->boardView().blockAt(0, 7)) == BlockStateMoving; }, 60));
    tap(0, 4);
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().isEmptyColumn(4); }, 60));
    EXPECT_TRUE(columnBusy(layer, 7)) << "column 7 must still be falling for this case";
    int waited = 0;
    // The limit of 300 frames keeps a closing that does not come from hanging the test; the checks
    // after the loop then fail instead.
    while (top7->col == 7 && waited < 300) {
        EXPECT_EQ(fromColumn5->col, 5) << "column 5 moved while column 7 was falling";
        step();
        ++waited;
    }
    EXPECT_GT(waited, 0);
    // Column 7 had landed two rows down when the columns right of the gap closed up.
    EXPECT_EQ(top7->col, 6);
    // Only the height is compared, because the block may still be sliding sideways towards column
    // 6 at this moment.
    EXPECT_FLOAT_EQ(top7->getPositionY(), BoardView::originBlockPositionAtRow(7, 7).y);
    EXPECT_EQ(fromColumn5->col, 4);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->boardView().blockAt(0, 4), fromColumn5);
    EXPECT_TRUE(layer->boardView().isEmptyColumn(9));
}

// The mirror of the case above: a fall to the left of the gap does not touch the columns that have
// to move, so closing goes ahead at once.
TEST_F(Settle, ClosingDoesNotWaitForAFallingColumnToTheLeft) {
    auto rows = checker();
    for (int r = 0; r < 10; ++r) paint(rows, r, 4, '.');
    paint(rows, 0, 4, 'R');
    paint(rows, 1, 4, 'R');
    paint(rows, 0, 2, 'G');
    paint(rows, 1, 2, 'G');
    setBoard(rows);
    Block* fromColumn5 = layer->boardView().blockAt(0, 5);
    tap(0, 2);
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(0, 2) && layer->boardView().stateOf(layer->boardView().blockAt(0, 2)) == BlockStateMoving; }, 60));
    tap(0, 4);
    ASSERT_TRUE(stepUntil([&] { return fromColumn5->col == 4; }, 60));
    EXPECT_TRUE(columnBusy(layer, 2)) << "column 2 is still falling while the right side closes";
    // The column index changes when the slide starts, not when it ends, so the block is in column
    // 4 by the grid while still moving on screen.
    EXPECT_EQ(layer->boardView().stateOf(fromColumn5), BlockStateMoving);
    ASSERT_TRUE(settle());
    EXPECT_FLOAT_EQ(fromColumn5->getPositionX(), BoardView::originBlockPositionAtRow(0, 4).x);
}

// Columns 3 and 4 have one gap to their left and move by one; columns 6 to 9 have two and move by
// two, for example 6 to 4. Shifting by one for the whole right side would leave a gap behind.
TEST_F(Settle, TwoSeparatedEmptyColumnsCloseInOneCall) {
    auto rows = checker();
    for (int r = 0; r < 10; ++r) {
        paint(rows, r, 2, '.');
        paint(rows, r, 5, '.');
    }
    setBoard(rows);
    // One block from row 3 stands for its column. The pointers are taken before the call because
    // afterwards the cells hold other blocks.
    Block* before[10];
    for (int col = 0; col < 10; ++col) before[col] = layer->boardView().blockAt(3, col);
    layer->boardView().fillEmptyColumns();
    const int from[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(layer->boardView().blockAt(3, col), before[from[col]]) << "column " << col << " should hold column " << from[col];
        EXPECT_EQ(before[from[col]]->col, col);
    }
    EXPECT_TRUE(layer->boardView().isEmptyColumn(8));
    EXPECT_TRUE(layer->boardView().isEmptyColumn(9));
    EXPECT_EQ(layer->boardView().stateOf(before[3]), BlockStateMoving);
    EXPECT_EQ(layer->boardView().stateOf(before[0]), BlockStateIdle);
    EXPECT_FLOAT_EQ(before[3]->targetPos.x, BoardView::originBlockPositionAtRow(3, 2).x);
}

// Ninety blocks drop one row. A single sound requires the columns to land together: if they fell
// one after another at the 0.075 s spacing of the pops, landings would be four or five frames
// apart, too far for the silent frames to hide.
TEST_F(Settle, ManyBlocksLandingInOneFrameMakeOneLandingSound) {
    auto rows = checker();
    for (int col = 0; col < 10; ++col) paint(rows, 0, col, 'R');
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    setBoard(rows);
    tap(0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(plays("landing.mp3"), 1);
}

// Column 0 is removed whole, so nothing is left above to fall and the other columns just slide
// left. Their arrival ends a move but must not count as a landing.
TEST_F(Settle, SidewaysSlideMakesNoLandingSound) {
    auto rows = checker();
    for (int r = 0; r < 10; ++r) paint(rows, r, 0, 'R');
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    setBoard(rows);
    Block* slider = layer->boardView().blockAt(5, 1);
    tap(0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(slider->col, 0);
    EXPECT_EQ(plays("landing.mp3"), 0);
}

// Falling from rest, a block has dropped 1.33, 4, 8 and 13.33 units after frames 1 to 4, so lifts
// of 1, 2 and 10 land in frames 1, 2 and 4.
TEST_F(Settle, LandingsInTheTwoFramesAfterALandingSoundAreSilent) {
    // The layer is only a few frames old and a new process counts landing frames from 0,
    // which would silence this test's first landing too: the last one was long ago.
    BoardView::setLastLandingFrame(-100);
    std::vector<std::string> rows(10, "..........");
    rows[9] = "RGBY......";
    setBoard(rows);
    // Three blocks just above their cells: they land in frames 1, 2 and 4 of their fall.
    const float lift[3] = {1.f, 2.f, 10.f};
    for (int col = 0; col < 3; ++col) {
        Block* b = layer->boardView().blockAt(0, col);
        // The target has to be taken before the block is lifted, or it would already be at its
        // goal.
        b->targetPos = b->getPosition();
        b->setPositionY(b->getPositionY() + lift[col]);
        layer->boardView().setBlockState(b, BlockStateMoving);
    }
    // No tap started this fall, so the busy flag is raised by hand.
    layer->flags().setBoardBusy(true);
    step(1);
    EXPECT_EQ(plays("landing.mp3"), 1);
    step(1);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 1)), BlockStateIdle);
    EXPECT_EQ(plays("landing.mp3"), 1) << "a landing one frame later is silent";
    ASSERT_TRUE(settle());
    // The silent landing in frame 2 does not restart the quiet time. Counted from it, frame 4
    // would be two frames later and silent; counted from the sound in frame 1 it is three.
    EXPECT_EQ(plays("landing.mp3"), 2) << "a landing three frames later is heard";
}

TEST_F(Settle, ActivityModeRefillsEmptiedCellsInTheFrameTheFallStarts) {
    layer->activity().setActive(true);
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    paint(rows, 0, 2, 'R');
    setBoard(rows);
    tap(0, 1);
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(0, 0) && layer->boardView().stateOf(layer->boardView().blockAt(0, 0)) == BlockStateMoving; }, 60));
    // The count is back at 100 before the fall ends: in each of the three columns the old blocks
    // move down one cell and a new block takes row 9.
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 100);
    for (int col = 0; col < 3; ++col) {
        Block* fresh = layer->boardView().blockAt(9, col);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(layer->boardView().stateOf(fresh), BlockStateIdle) << "refilled blocks do not fall";
        EXPECT_LT(fresh->getScaleX(), 1.f) << "refilled blocks grow in";
    }
    ASSERT_TRUE(settle());
    step(30);  // the grow-in lasts at most 0.38 s
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 100);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(9, 0)->getScaleX(), 1.f);
    EXPECT_EQ(layer->boardView().blockAt(9, 0)->getOpacity(), 255);
}

// An empty board has no block left to wait for, so it must count as calm, or the stage would not
// reach its result.
TEST_F(Settle, RemovingTheLastBlocksEndsTheStage) {
    std::vector<std::string> rows(10, "..........");
    rows[9] = "..RR......";
    setBoard(rows);
    layer->progress().setStage(0);
    tap(0, 2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 0);
    EXPECT_TRUE(layer->boardView().isAllBlockCalmDown());
    EXPECT_EQ(layer->getCurStateId(), kStateResult);
}

TEST_F(Settle, ActivityLevelRisesOnThePopThatReachesItsThreshold) {
    layer->activity().setActive(true);
    engine::UserDefault::getInstance()->setIntegerForKey("actmode_lv", 0);
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    // The pair pays 5 and then 15, taking the score from 2990 to 2995 and 3010, so the level has
    // to change during the pops and not at the tap.
    layer->progress().setScore(2990);
    tap(0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->progress().score(), 3010);
    // The fallback of -1 keeps a missing key from looking like a level.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("actmode_lv", -1), 1);
    auto* rank = dynamic_cast<engine::LabelBMFont*>(layer->getChildByTag(ActivitySession::kRankLabelTag));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getString(), "Rank.1");
    EXPECT_EQ(rank->getLocalZOrder(), 6);
}

TEST_F(Settle, RefilledBlockOutlinedWhileItGrowsInStillEndsFullSizeAndOpaque) {
    layer->activity().setActive(true);
    layer->boardView().input().setTouchMode(false);
    auto rows = checker();
    for (int col = 0; col < 3; ++col) paint(rows, 0, col, 'R');
    setBoard(rows);
    // In two-tap mode the first tap previews the three reds and the second removes them.
    tap(0, 0);
    tap(0, 0);
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(0, 0) && layer->boardView().stateOf(layer->boardView().blockAt(0, 0)) == BlockStateMoving; }, 60));
    Block* fresh = layer->boardView().blockAt(9, 0);
    Block* freshNeighbour = layer->boardView().blockAt(9, 1);
    ASSERT_LT(fresh->getOpacity(), 255);
    // Refill colours are not fixed by the test, and a lone block cannot be outlined, so the
    // neighbour is given the same colour.
    layer->boardView().setBlockColor(freshNeighbour, fresh->color);  // a group of two fresh blocks at least
    // Outline it while it grows in, then tap off the board.
    tap(9, 0);
    ASSERT_TRUE(fresh->selected);
    tapAt(engine::Vec2(320.f, 50.f));
    ASSERT_FALSE(fresh->selected);
    // Thirty frames are 0.5 s. Had outlining or clearing cut the grow-in short, a block would be
    // left small or half transparent here.
    step(30);  // longer than any grow-in
    for (Block* b : {fresh, freshNeighbour}) {
        EXPECT_EQ(b->getOpacity(), 255) << "cell " << b->row << "," << b->col;
        EXPECT_FLOAT_EQ(b->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(b->getScaleY(), 1.f);
    }
}
