// Rainbow and bomb blocks on the play layer: taps on them, and how the activity mode earns
// and places them. Their rules on the grid are tested on the model (BoardModelTest).
#include "BoardFixture.h"

using SpecialBlocks = BoardFixture;

// Row 0 is the bottom row and painted cells count as (row, column). The checker cells above and
// below the rainbow are single blocks, so the choice is between red with 2 and blue with 3. Blue
// wins although it reaches the rainbow through one cell; (5, 6) belongs to it by way of (4, 6).
TEST_F(SpecialBlocks, TappedRainbowTakesTheLargestNeighbouringGroup) {
    auto rows = checker();
    paint(rows, 4, 4, '@');
    paint(rows, 4, 3, 'R');  // red group of 2 on the left
    paint(rows, 4, 2, 'R');
    paint(rows, 4, 5, 'B');  // blue group of 3 on the right
    paint(rows, 4, 6, 'B');
    paint(rows, 5, 6, 'B');
    setBoard(rows);
    tap(4, 4);
    // Read before any frame runs after the tap: the block is still on the board, marked for
    // destruction but not yet removed.
    EXPECT_EQ(layer->boardView().blockAt(4, 4)->color, BlockColorRgb) << "the rainbow keeps its colour";
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(4, 4)), BlockStateDestroying);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(4, 5)), BlockStateDestroying);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(5, 6)), BlockStateDestroying);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(4, 3)), BlockStateIdle);
    ASSERT_TRUE(settle());
    // Three blue blocks and the rainbow make 4, and the score is 5 * 4 * 4 = 80.
    EXPECT_EQ(layer->progress().score(), 80) << "4 blocks with the rainbow";
}

// With touch mode off, the first tap selects the group and the second tap on the same cell removes
// it. The green and red singles above and below leave the blue pair as the largest neighbouring
// group.
TEST_F(SpecialBlocks, TwoTapRainbowPreviewsThenRemovesItsGroup) {
    layer->boardView().input().setTouchMode(false);
    auto rows = checker();
    paint(rows, 4, 4, '@');
    paint(rows, 4, 5, 'B');
    paint(rows, 4, 6, 'B');
    paint(rows, 5, 4, 'G');
    paint(rows, 3, 4, 'R');
    setBoard(rows);
    tap(4, 4);
    EXPECT_TRUE(layer->boardView().blockAt(4, 6)->selected);
    // Selection is a flag of its own: after the first tap the block is marked but its state has
    // not moved on from idle.
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(4, 6)), BlockStateIdle);
    tap(4, 4);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(4, 4)), BlockStateDestroying);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(4, 6)), BlockStateDestroying);
}

// The blast covers the bomb's cell and its eight neighbours, rows 4 to 6 and columns 4 to 6. All
// nine share one delay instead of the usual stagger, which is what makes them pop in the same
// frame.
TEST_F(SpecialBlocks, BombInTheMiddleTakesNineBlocksInOneFrameFor405) {
    auto rows = checker();
    // This green pair lies outside the blast, in the top right corner.
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    paint(rows, 5, 5, '*');
    setBoard(rows);
    tap(5, 5);
    for (int r = 4; r <= 6; ++r)
        for (int c = 4; c <= 6; ++c) {
            EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(r, c)), BlockStateDestroying);
            EXPECT_FLOAT_EQ(layer->boardView().blockAt(r, c)->delay, 0.15f);
        }
    // Two rows below the bomb and in its own column, so just outside the square.
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(3, 5)), BlockStateIdle);
    // A popped cell may be empty or already hold another block that fell into it, so either a null
    // or a state other than destroying counts as popped. The null test has to come first, because
    // the state is read from the block.
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(4, 4) == nullptr || layer->boardView().stateOf(layer->boardView().blockAt(4, 4)) != BlockStateDestroying; }, 60));
    EXPECT_EQ(plays("pop_star.mp3"), 1) << "nine pops in one frame make one pop sound";
    ASSERT_TRUE(settle());
    // Nine blocks score 5 * 9 * 9 = 405, the same square rule that gives 80 for four.
    EXPECT_EQ(layer->progress().score(), 405);
}

// A bomb in the moving state must ignore a tap: the board does not become busy, and its neighbour
// is neither marked nor selected.
TEST_F(SpecialBlocks, FallingBombSetsNothingOff) {
    auto rows = checker();
    paint(rows, 5, 5, '*');
    setBoard(rows);
    Block* bomb = layer->boardView().blockAt(5, 5);
    layer->boardView().setBlockState(bomb, BlockStateMoving);
    // The target is the place the bomb already has, so it counts as falling without having any
    // distance to cover.
    bomb->targetPos = bomb->getPosition();
    tap(5, 5);
    EXPECT_FALSE(layer->flags().isBoardBusy());
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(5, 4)), BlockStateIdle);
    EXPECT_EQ(layer->boardView().selectCountOf(layer->boardView().blockAt(5, 4)), 0);
}

// rows[9] is board row 0, so the bomb stands at (0, 0) and the red pair at (0, 2) and (0, 3). Once
// the pair is gone, a bomb without neighbours does not count as a move that keeps the stage going.
TEST_F(SpecialBlocks, StageEndsWhenOnlyALoneBombIsLeft) {
    std::vector<std::string> rows(10, "..........");
    rows[9] = "*.RR......";
    setBoard(rows);
    tap(0, 2);
    ASSERT_TRUE(settle());
    // The bomb is still there although the result state has begun, since its sweep waits before
    // the first pop.
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 1);
    EXPECT_EQ(layer->getCurStateId(), kStateResult);
}

namespace {
// One row of the table: a red group of groupSize is tapped while the score stands at score.
// expectedSpecial is the block colour earned, 6 for the bomb and 7 for the rainbow.
struct EarnCase {
    const char* name;
    int groupSize;
    int score;
    int expectedSpecial;  // 0 none
};
}  // namespace

class SpecialEarning : public BoardFixture, public ::testing::WithParamInterface<EarnCase> {};

// The special is decided at the tap and held in specialColor() until the tapped cell pops. Then it
// is placed in that cell and the pending value returns to 0.
TEST_P(SpecialEarning, LargeGroupInTheActivityModeEarnsASpecialAtTheTappedCell) {
    const EarnCase& c = GetParam();
    layer->activity().setActive(true);
    auto rows = checker();
    // The group starts at column 0 and the tap falls on its first cell, so that cell leads the
    // walk and is free within two frames.
    for (int col = 0; col < c.groupSize; ++col) paint(rows, 0, col, 'R');
    setBoard(rows);
    layer->progress().setScore(c.score);
    tap(0, 0);
    EXPECT_EQ(layer->boardView().specialColor(), c.expectedSpecial);
    // The tapped cell pops first; the special block takes its place, idle.
    step(2);
    Block* placed = layer->boardView().blockAt(0, 0);
    // With nothing earned, whatever stands in the cell after the pop is left unchecked; the count
    // at the end covers that case.
    if (c.expectedSpecial) {
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->color, c.expectedSpecial);
        EXPECT_EQ(layer->boardView().stateOf(placed), BlockStateIdle);
        EXPECT_EQ(layer->boardView().specialColor(), 0);
    }
    ASSERT_TRUE(settle());
    // Counting over the whole board catches a second special, or one placed in a wrong cell. The
    // list holds null for empty cells.
    int specials = 0;
    for (Block* b : layer->boardView().blocks())
        if (b && (b->color == BlockColorBoom || b->color == BlockColorRgb)) ++specials;
    EXPECT_EQ(specials, c.expectedSpecial ? 1 : 0);
}

// The cases sit on both sides of each limit: 4 blocks earn nothing, 5 and 7 a rainbow, 8 a bomb.
// At 5999 the group's own 5 * 8 * 8 = 320 points do not help, so the score before the tap decides.
// The names become test name suffixes and must be unique.
INSTANTIATE_TEST_SUITE_P(Activity, SpecialEarning,
                         ::testing::Values(EarnCase{"eightAt5999", 8, 5999, 0}, EarnCase{"eightAt6000", 8, 6000, 6},
                                           EarnCase{"fiveAt6000", 5, 6000, 7}, EarnCase{"sevenAt6000", 7, 6000, 7},
                                           EarnCase{"fourAt6000", 4, 6000, 0}),
                         [](const ::testing::TestParamInfo<EarnCase>& paramInfo) { return std::string(paramInfo.param.name); });

// Nine blocks and 10000 points pass both limits, which leaves the inactive mode as the reason for
// earning nothing.
TEST_F(SpecialBlocks, NoSpecialOutsideTheActivityMode) {
    auto rows = checker();
    for (int col = 0; col < 9; ++col) paint(rows, 0, col, 'R');
    setBoard(rows);
    layer->progress().setScore(10000);
    tap(0, 0);
    EXPECT_EQ(layer->boardView().specialColor(), 0);
}

TEST_F(SpecialBlocks, SpecialIsNotPlacedWhenTheBoardBecameEmpty) {
    layer->activity().setActive(true);
    std::vector<std::string> rows(10, "..........");
    rows[9] = "RRRRRRRR..";
    setBoard(rows);
    layer->progress().setScore(6000);
    // The last block in walk order pops last: with it the board is empty.
    tap(0, 7);
    ASSERT_EQ(layer->boardView().specialColor(), BlockColorBoom);
    // Wait for the tapped cell itself to pop, since that is the moment a pending special would be
    // placed.
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().blockAt(0, 7) == nullptr || layer->boardView().stateOf(layer->boardView().blockAt(0, 7)) != BlockStateDestroying; }, 120));
    EXPECT_EQ(layer->boardView().specialColor(), BlockColorBoom) << "stays pending for that cell";
    for (Block* b : layer->boardView().blocks()) {
        if (b) {
            EXPECT_NE(b->color, BlockColorBoom);
        }
    }

    // The next game is a normal one on a new board: popping that cell earns nothing.
    layer->activity().setActive(false);
    layer->boardView().createBlocks();
    auto rows2 = checker();
    // The pair includes (0, 7), the cell the first game's bomb was waiting for, so a value left
    // over from that game would show up here.
    paint(rows2, 0, 6, 'R');
    paint(rows2, 0, 7, 'R');
    paint(rows2, 9, 9, 'G');
    paint(rows2, 8, 9, 'G');
    setBoard(rows2);
    tap(0, 7);
    ASSERT_TRUE(settle());
    for (Block* b : layer->boardView().blocks()) {
        if (b) {
            EXPECT_NE(b->color, BlockColorBoom) << "a bomb outside the activity mode at " << b->row << "," << b->col;
        }
    }
}

// Eight blocks pop 0.075 s apart, so the tapped one waits 7 * 0.075 = 0.525 s. The clock ends the
// game inside that gap, with the bomb earned but not placed; the sweep then pops the same cell and
// must not place it.
TEST_F(SpecialBlocks, ClockRunningOutBeforeTheTappedCellPopsPlacesNoSpecialInTheSweep) {
    layer->activity().setActive(true);
    engine::UserDefault::getInstance()->setIntegerForKey("actmode_lv", 10);
    auto rows = checker();
    for (int col = 0; col < 8; ++col) paint(rows, 0, col, 'R');
    setBoard(rows);
    layer->progress().setScore(1000000);
    // The tapped cell is the last of the walk: it would pop 0.525 s later.
    tap(0, 7);
    ASSERT_EQ(layer->boardView().specialColor(), BlockColorBoom);
    step(2);
    // The last second of the clock ends the game at the top level: straight to the result.
    layer->activity().setTimeLeft(1);
    layer->activityMode().clock().updateMove(1.f);
    ASSERT_EQ(layer->getCurStateId(), kStateResult);
    // The condition is evaluated again as the frames pass, so it also works as a watch. A special
    // that appeared and was swept away again would be missed by a single look at the empty board.
    bool specialSeen = false;
    ASSERT_TRUE(stepUntil([&] {
        for (Block* b : layer->boardView().blocks())
            if (b && (b->color == BlockColorBoom || b->color == BlockColorRgb)) specialSeen = true;
        return layer->boardView().numberOfBlocks() == 0;
    }, 600)) << "expected the sweep to empty the board, " << layer->boardView().numberOfBlocks() << " blocks left";
    EXPECT_FALSE(specialSeen) << "a special block appeared in the end-of-stage sweep";
    EXPECT_EQ(layer->boardView().specialColor(), 0);
}
