// The board's rules on the model alone, with no layer, node or Director: groups and their
// marks, the special blocks, the move test, the plan of a settle, the points, the shuffle,
// the hammer and the brush. Boards are written as text, the top row (9) first: R G B Y P,
// '*' bomb, '@' rainbow, '.' empty; a lower-case letter is a block that is moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/board/BoardModel.h"
#include "game/props/SharedRandom.h"
#include "support/BoardText.h"

namespace {

using Rows = std::vector<std::string>;
using boardtext::colorOf;

// Only the colour is turned into text, so a moving red and a resting red both come out as 'R'.
// State has to be checked separately.
char letterOf(BlockColor c) { return boardtext::letterOf(c, '.'); }

// Needs ten strings of ten characters, since nothing checks the lengths. rows[0] is board row 9
// and rows[9] is board row 0. Blocks are left as place made them, resting, unless their letter is
// lower case.
BoardModel boardOf(const Rows& rows) {
    BoardModel board;
    for (int i = 0; i < kBoardSize; ++i) {
        const int row = kBoardSize - 1 - i;
        for (int col = 0; col < kBoardSize; ++col) {
            const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(col)];
            if (c == '.') continue;
            board.place(row, col, colorOf(c));
            if (c >= 'a' && c <= 'z') board.setState(row, col, BlockStateMoving);
        }
    }
    return board;
}

// The way back from boardOf as far as colours go: top row first, so the result can be compared
// with rows written by hand.
Rows textOf(const BoardModel& board) {
    Rows rows;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        std::string r;
        for (int col = 0; col < kBoardSize; ++col) r += letterOf(board.colorAt(row, col));
        rows.push_back(r);
    }
    return rows;
}

// The marks as digits ('.' for 0 or empty), the top row first.
Rows marksOf(const BoardModel& board) {
    Rows rows;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        std::string r;
        for (int col = 0; col < kBoardSize; ++col) {
            const int m = board.selectCountAt(row, col);
            // One character per cell keeps the columns aligned, which holds for marks up to 9.
            r += m == 0 ? '.' : static_cast<char>('0' + m);
        }
        rows.push_back(r);
    }
    return rows;
}

// Yellow and purple in a checker pattern: no group anywhere.
Rows checker() {
    Rows rows;
    for (int i = 0; i < kBoardSize; ++i) {
        std::string r;
        // kBoardSize - 1 - i is the board row, so a cell is yellow when row + col is odd and
        // purple when it is even; (0, 0) is purple. Tests that paint on this pattern rely on its
        // neighbours always differing.
        for (int col = 0; col < kBoardSize; ++col) r += ((kBoardSize - 1 - i + col) % 2) ? 'Y' : 'P';
        rows.push_back(r);
    }
    return rows;
}

Rows empty() { return Rows(kBoardSize, ".........."); }

// Takes board coordinates, with row 0 at the bottom: paint(rows, 0, 0, 'R') changes the first
// character of rows[9].
void paint(Rows& rows, int row, int col, char c) { rows[static_cast<size_t>(kBoardSize - 1 - row)][static_cast<size_t>(col)] = c; }

// The move test as a search from every block, which the neighbour scan must agree with.
bool anyGroupBySearch(BoardModel board) {
    // The board is taken by value because the searches write visit flags and marks, which must not
    // reach the caller's board.
    for (int row = kBoardSize - 1; row >= 0; --row)
        for (int col = 0; col < kBoardSize; ++col) {
            if (!board.hasBlock(row, col)) continue;
            // Without the reset, cells visited by an earlier search would be skipped and a group
            // could be counted short.
            board.resetvisitFlags();
            // The search writes its mark on what it finds, so it is given the mark the starting
            // block already has. A size of 1 is the block alone, hence more than 1 for a move.
            if (board.visitSameBlocksAtRow(row, col, board.colorAt(row, col), BlockStateIdle, board.selectCountAt(row, col)) > 1)
                return true;
        }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- groups and marks

namespace {
// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique in its table. The same goes for the other case structs with a name.
struct GroupCase {
    const char* name;
    Rows rows;
    int row, col;
    int size;   // the search as the cell's colour
    Rows marks; // after the search with mark 1
};

// Five reds form the L: column 0 in rows 0 to 2, then (0, 1) and (0, 2). The green at (0, 3) cuts
// off the red at (0, 4), which must stay out of the group.
const Rows kLShape = {"..........", "..........", "..........", "..........", "..........",
                      "..........", "..........", "R.........", "R..G......", "RRRGR....."};
}  // namespace

class GroupSearch : public ::testing::TestWithParam<GroupCase> {};

// The whole grid of marks is compared, not just the count, so a search of the right size that
// marked a wrong cell fails too.
TEST_P(GroupSearch, MarksTheBlocksThatHangTogether) {
    const GroupCase& c = GetParam();
    BoardModel board = boardOf(c.rows);
    board.resetvisitFlags();
    EXPECT_EQ(board.visitSameBlocksAtRow(c.row, c.col, board.colorAt(c.row, c.col), BlockStateIdle, 1), c.size);
    EXPECT_EQ(marksOf(board), c.marks);
}

// A block that does not join also blocks the way: in "RRrR" the moving third red keeps the fourth
// from being reached, so the size is 2. In the last case the search colour is the rainbow itself,
// which the reds on both sides do not match; choosing a colour for a rainbow is the work of
// visitRgb.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupSearch,
    ::testing::Values(
        GroupCase{"lShapeStopsAtOtherColours", kLShape, 0, 0, 5,
                  {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                   "1.........", "1.........", "111......."}},
        GroupCase{"diagonalsDoNotJoin", {"..........", "..........", "..........", "..........", "..........",
                                         "..........", "..........", "..........", ".R........", "R........."},
                  0, 0, 1,
                  {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "1........."}},
        GroupCase{"rainbowJoinsAndPassesOn", {"..........", "..........", "..........", "..........", "..........",
                                              "..........", "..........", "..........", "..........", "R@RB......"},
                  0, 0, 3,
                  {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "111......."}},
        GroupCase{"movingBlocksAreLeftOut", {"..........", "..........", "..........", "..........", "..........",
                                             "..........", "..........", "..........", "..........", "RRrR......"},
                  0, 0, 2,
                  {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", "11........"}},
        GroupCase{"aRainbowSearchesAsARainbow", {"..........", "..........", "..........", "..........", "..........",
                                                 "..........", "..........", "..........", "..........", "R@@R......"},
                  0, 1, 2,
                  {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                   "..........", "..........", ".11......."}}),
    [](const ::testing::TestParamInfo<GroupCase>& tp) { return std::string(tp.param.name); });

// The row starts "R@BB". Searching as red gives the red and the rainbow, 2; searching as blue from
// column 3 gives both blues and the rainbow, 3. The rainbow still has its mark from the red search
// then, so a mark does not keep a cell out, only a visit flag does.
TEST(BoardModelGroups, RainbowJoinsTheSearchOfEitherColourOnce) {
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, '@');
    paint(rows, 0, 2, 'B');
    paint(rows, 0, 3, 'B');
    BoardModel board = boardOf(rows);
    board.resetvisitFlags();
    EXPECT_EQ(board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 1), 2);
    EXPECT_EQ(board.selectCountAt(0, 1), 1);
    EXPECT_EQ(board.selectCountAt(0, 2), 0) << "the blue beyond the rainbow is not red";
    board.resetvisitFlags();
    EXPECT_EQ(board.visitSameBlocksAtRow(0, 3, BlockColorBlue, BlockStateIdle, 1), 3);
}

// Visit flags and marks are separate. A second search without a reset of the flags finds 0, even
// with another mark; after the reset it finds all 5 again and overwrites mark 1 with 2.
// resetSelectCount then clears the marks.
TEST(BoardModelGroups, EachCellIsExaminedOncePerSearch) {
    BoardModel board = boardOf(kLShape);
    board.resetvisitFlags();
    ASSERT_EQ(board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 1), 5);
    EXPECT_EQ(board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 2), 0) << "visited flags left set";
    board.resetvisitFlags();
    EXPECT_EQ(board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 2), 5);
    EXPECT_EQ(board.selectCountAt(2, 0), 2);
    board.resetSelectCount();
    EXPECT_EQ(board.markedCells().size(), 0u);
}

// The search starts at the corner (0, 0), yet the list begins at (2, 0): the order comes from the
// positions on the board and not from the way the search ran. Comparing vectors checks that order.
TEST(BoardModelGroups, MarkedCellsComeInPopOrderColumnByColumnFromTheTop) {
    BoardModel board = boardOf(kLShape);
    board.resetvisitFlags();
    board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 1);
    const std::vector<CellPos> expected = {{2, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(board.markedCells(), expected);
}

namespace {
// One bottom row, with the rest of the board empty, and the size expected for a tap on the given
// column.
struct SizeCase {
    const char* name;
    std::string bottom;  // row 0
    int col;
    int size;
};
}  // namespace

class GroupSize : public ::testing::TestWithParam<SizeCase> {};

// The board is const here, so groupSizeAt has to work without changing it, unlike the visit
// methods, which leave marks.
TEST_P(GroupSize, WhatATapWouldTake) {
    const SizeCase& c = GetParam();
    Rows rows = empty();
    rows[9] = c.bottom;
    const BoardModel board = boardOf(rows);
    EXPECT_EQ(board.groupSizeAt(0, c.col), c.size);
    EXPECT_EQ(board.markedCells().size(), 0u) << "the size leaves the marks alone";
}

// In "RR@BBB" the rainbow could take 2 reds or 3 blues; blue wins and the size with the rainbow
// itself is 4. From the red side the same rainbow gives 2 + 1 = 3. A result of 0 means the cell
// cannot start a group at all (bomb, moving, empty), while a lone resting block gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupSize,
    ::testing::Values(SizeCase{"plain", "RRRB......", 0, 3}, SizeCase{"rainbowTakesItsBestColour", "RR@BBB....", 2, 4},
                      SizeCase{"plainThroughARainbow", "RR@BBB....", 0, 3}, SizeCase{"bombIsNoGroup", "**........", 0, 0},
                      SizeCase{"movingIsNoGroup", "rR........", 0, 0}, SizeCase{"emptyCell", "R.........", 1, 0},
                      SizeCase{"lone", "RB........", 0, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- special blocks

TEST(BoardModelSpecials, RainbowTakesTheLargestNeighbouringGroup) {
    // Counting the rainbow, red offers 3 and blue 4. The yellows of the checker pattern above and
    // below the rainbow also make 3, so blue is the one best choice.
    auto rows = checker();
    paint(rows, 4, 4, '@');
    paint(rows, 4, 3, 'R');  // red group of 2 on the left
    paint(rows, 4, 2, 'R');
    paint(rows, 4, 5, 'B');  // blue group of 3 on the right
    paint(rows, 4, 6, 'B');
    paint(rows, 5, 6, 'B');
    BoardModel board = boardOf(rows);
    board.resetvisitFlags();
    EXPECT_EQ(board.visitRgb(4, 4), 4);
    EXPECT_EQ(board.colorAt(4, 4), BlockColorRgb) << "the rainbow keeps its colour";
    const std::vector<CellPos> expected = {{4, 4}, {4, 5}, {5, 6}, {4, 6}};
    EXPECT_EQ(board.markedCells(), expected);
}

// Red and purple both make 3 with the rainbow, so size does not decide. The purple pair comes
// first in the row, which shows that the choice follows the colour order and not the position. The
// green pair lies behind a hole and cannot be reached.
TEST(BoardModelSpecials, RainbowTieGoesToTheLowerColour) {
    Rows rows = empty();
    rows[9] = "PP@RR.GG..";
    BoardModel board = boardOf(rows);
    board.resetvisitFlags();
    EXPECT_EQ(board.visitRgb(0, 2), 3);
    EXPECT_EQ(board.selectCountAt(0, 3), 1) << "red before purple";
    EXPECT_EQ(board.selectCountAt(0, 4), 1);
    EXPECT_EQ(board.selectCountAt(0, 1), 0);
}

// The first call leaves marks of 1 and the second raises them to 2. Only the visit flags are reset
// in between; clearing the marks as well would turn the second tap into another first one.
TEST(BoardModelSpecials, OutlinedRainbowGroupIsMarkedForTheSecondTap) {
    Rows rows = empty();
    rows[9] = "@BB.......";
    BoardModel board = boardOf(rows);
    board.resetvisitFlags();
    ASSERT_EQ(board.visitRgb(0, 0), 3);
    EXPECT_EQ(marksOf(board)[9], "111.......") << "first tap: outlined";
    board.resetvisitFlags();
    ASSERT_EQ(board.visitRgb(0, 0), 3);
    EXPECT_EQ(marksOf(board)[9], "222.......") << "second tap: taken";
}

namespace {
// The bomb goes on a checker board at (row, col). The cells in moving are made busy before it is
// set off, and taken counts the bomb itself.
struct BombCase {
    const char* name;
    int row, col;
    std::vector<CellPos> moving;
    int taken;
};
}  // namespace

class BombSquare : public ::testing::TestWithParam<BombCase> {};

// The return value and the number of marked cells must agree, and a busy cell must stay without a
// mark.
TEST_P(BombSquare, TakesTheRestingBlocksAroundIt) {
    const BombCase& c = GetParam();
    auto rows = checker();
    paint(rows, c.row, c.col, '*');
    BoardModel board = boardOf(rows);
    for (const CellPos& at : c.moving) board.setState(at.first, at.second, BlockStateMoving);
    EXPECT_EQ(board.visitBow(c.row, c.col), c.taken);
    EXPECT_EQ(static_cast<int>(board.markedCells().size()), c.taken);
    for (const CellPos& at : c.moving) EXPECT_EQ(board.selectCountAt(at.first, at.second), 0);
}

// The square is 3 x 3, cut off at the board's edge: 9 cells in the middle, 3 x 2 = 6 at an edge, 2
// x 2 = 4 in a corner, and 3 there when one of them is moving. Colour plays no part, as the square
// holds both yellow and purple. A bomb that is itself moving takes nothing, not even itself.
INSTANTIATE_TEST_SUITE_P(Table, BombSquare,
                         ::testing::Values(BombCase{"middle", 5, 5, {}, 9}, BombCase{"corner", 0, 0, {}, 4},
                                           BombCase{"cornerSparesABusyBlock", 0, 0, {{1, 1}}, 3},
                                           BombCase{"edge", 9, 4, {}, 6}, BombCase{"fallingBombTakesNothing", 5, 5, {{5, 5}}, 0}),
                         [](const ::testing::TestParamInfo<BombCase>& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- the move test

namespace {
// Each paint changes one cell of the checker board, which has no move of its own, so a move found
// must come from the painted cells.
struct SolutionCase {
    const char* name;
    std::vector<std::pair<CellPos, char>> paints;  // on the checker board
    bool any;
};
}  // namespace

class AnySolution : public ::testing::TestWithParam<SolutionCase> {};

// The two checks get a board of their own each, because isAnySolution can change the marks and
// would hand the search a different board.
TEST_P(AnySolution, FindsAMoveExactlyWhenAGroupOfTwoExists) {
    const SolutionCase& c = GetParam();
    auto rows = checker();
    for (const auto& [at, letter] : c.paints) paint(rows, at.first, at.second, letter);
    BoardModel board = boardOf(rows);
    EXPECT_EQ(board.isAnySolution(), c.any);
    EXPECT_EQ(anyGroupBySearch(boardOf(rows)), c.any);
}

// A bomb counts here only with another bomb or a rainbow beside it; a lone bomb among ordinary
// blocks is no move for this test, although visitBow would take its square. A rainbow in the
// corner pairs with whichever resting neighbour it has. A hole or a moving half breaks a pair.
INSTANTIATE_TEST_SUITE_P(
    Table, AnySolution,
    ::testing::Values(SolutionCase{"checker", {}, false}, SolutionCase{"pair", {{{3, 3}, 'R'}, {{3, 4}, 'R'}}, true},
                      SolutionCase{"verticalPairInTheTopRow", {{{9, 9}, 'G'}, {{8, 9}, 'G'}}, true},
                      SolutionCase{"loneBomb", {{{5, 5}, '*'}}, false},
                      SolutionCase{"twoBombs", {{{5, 5}, '*'}, {{5, 6}, '*'}}, true},
                      SolutionCase{"bombAndRainbow", {{{5, 5}, '*'}, {{5, 6}, '@'}}, true},
                      SolutionCase{"rainbowNextToAnything", {{{0, 0}, '@'}}, true},
                      SolutionCase{"pairWithAMovingHalf", {{{3, 3}, 'R'}, {{3, 4}, 'r'}}, false},
                      SolutionCase{"pairAcrossAHole", {{{3, 3}, 'R'}, {{3, 4}, '.'}, {{3, 5}, 'R'}}, false}),
    [](const ::testing::TestParamInfo<SolutionCase>& tp) { return std::string(tp.param.name); });

TEST(BoardModelMoveTest, EmptyBoardHasNoMove) {
    BoardModel board;
    EXPECT_FALSE(board.isAnySolution());
}

// The seed is fixed, so the same 500 boards are tested on each run and a reported board number can
// be found again.
TEST(BoardModelMoveTest, AgreesWithASearchFromEveryBlockOnRandomBoards) {
    std::mt19937 random(11);
    for (int n = 0; n < 500; ++n) {
        BoardModel board;
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col) {
                // Of the 40 values, 0 to 7 leave the cell empty, 8 is a bomb, 9 a rainbow, and 10
                // to 39 give each of the five colours six times. One block in ten on average is
                // then made busy, so that the two methods must also agree on which blocks to leave
                // out.
                const auto r = static_cast<uint32_t>(random() % 40);
                if (r < 8) continue;  // empty
                BlockColor color = static_cast<BlockColor>(r % 5);
                if (r == 8) color = BlockColorBoom;
                if (r == 9) color = BlockColorRgb;
                board.place(row, col, color);
                if (random() % 10 == 0) board.setState(row, col, random() % 2 ? BlockStateMoving : BlockStateDestroying);
            }
        // The scan runs on a copy, as it may change marks; the search then starts from the
        // untouched board.
        EXPECT_EQ(BoardModel(board).isAnySolution(), anyGroupBySearch(board)) << "board " << n;
    }
}

TEST(BoardModelMoveTest, LeavesTheMarksOfTheFirstGroupSearchedFrom) {
    // The outlined pair (marks 1) is left as it is; a group found first takes the mark of
    // the block it is searched from.
    Rows rows = checker();
    paint(rows, 9, 0, 'R');
    paint(rows, 9, 1, '@');
    paint(rows, 8, 1, 'B');
    BoardModel board = boardOf(rows);
    board.setSelectCount(9, 1, 1);
    board.setSelectCount(8, 1, 1);
    EXPECT_TRUE(board.isAnySolution());
    // The red at (9, 0) has mark 0, and the search from it writes that 0 over the rainbow's 1 as
    // well. The blue is outside the red group and keeps its 1.
    EXPECT_EQ(board.selectCountAt(9, 0), 0);
    EXPECT_EQ(board.selectCountAt(9, 1), 0) << "the rainbow joined the red group searched first";
    EXPECT_EQ(board.selectCountAt(8, 1), 1);
}

// ---------------------------------------------------------------- settle

TEST(BoardModelSettle, HolesTakeTheNearestRestingBlockAboveInPlanOrder) {
    // Rows 3 to 0 are filled. In column 0 the green falls from row 1 to 0 and the yellow from row
    // 3 to 1; in column 3 the blue and the purple fall one row each. A BlockMove reads from row,
    // from column, to row, to column.
    Rows rows = empty();
    rows[6] = "Y.........";
    rows[7] = "...P......";
    rows[8] = "G..B......";
    rows[9] = "..R.......";
    BoardModel board = boardOf(rows);
    const auto moves = board.checkBlanks();
    // Column by column from the left, each from the bottom; a hole that a move left is
    // filled in the same pass.
    const std::vector<BlockMove> plan = {{1, 0, 0, 0}, {3, 0, 1, 0}, {1, 3, 0, 3}, {2, 3, 1, 3}};
    EXPECT_EQ(moves, plan);
    Rows after = empty();
    after[8] = "Y..P......";
    after[9] = "G.RB......";
    EXPECT_EQ(textOf(board), after);
    // The model already holds the blocks at their targets when the plan is returned. The moving
    // state is what tells that the fall is not over, and a block that did not fall stays idle.
    for (const BlockMove& m : moves) EXPECT_EQ(board.stateAt(m.toRow, m.toCol), BlockStateMoving);
    EXPECT_EQ(board.stateAt(0, 2), BlockStateIdle);
}

// The busy green is in column 1 while the red hangs in column 0, so one busy block holds back the
// falls of the whole board, not only those of its own column.
TEST(BoardModelSettle, NothingFallsWhileABlockIsBusy) {
    Rows rows = empty();
    rows[8] = "R.........";
    rows[9] = ".g........";
    BoardModel board = boardOf(rows);
    EXPECT_TRUE(board.checkBlanks().empty());
    EXPECT_EQ(board.colorAt(1, 0), BlockColorRed);
    board.setState(0, 1, BlockStateIdle);
    EXPECT_EQ(board.checkBlanks().size(), 1u);
}

// A fall moves the block's mark with its colour; a mark left behind would belong to an empty cell.
TEST(BoardModelSettle, FallCarriesTheMarkAlong) {
    Rows rows = empty();
    rows[8] = "R.........";
    BoardModel board = boardOf(rows);
    board.setSelectCount(1, 0, 1);
    board.checkBlanks();
    EXPECT_EQ(board.selectCountAt(0, 0), 1);
    EXPECT_FALSE(board.hasBlock(1, 0));
}

// Columns 3 and 4 move left by one and columns 6 to 9 by two, past both gaps, which makes 6 * 10 =
// 60 moves. Each block gets a single move straight to its final column.
TEST(BoardModelSettle, TwoSeparatedEmptyColumnsCloseInOneCall) {
    auto rows = checker();
    for (int r = 0; r < 10; ++r) {
        paint(rows, r, 2, '.');
        paint(rows, r, 5, '.');
    }
    BoardModel board = boardOf(rows);
    const auto moves = board.fillEmptyColumns();
    ASSERT_EQ(moves.size(), 60u) << "six columns of ten move";
    EXPECT_EQ(moves[0], (BlockMove{0, 3, 0, 2})) << "the first gap first, each column from the bottom";
    EXPECT_EQ(moves[10], (BlockMove{0, 4, 0, 3}));
    // from[col] is the old column that ends up in col: column 4, for example, now holds what was
    // in column 6. The comparison needs a second board built from the rows, since the first has
    // been changed.
    const int from[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    const BoardModel before = boardOf(rows);
    for (int col = 0; col < 8; ++col) EXPECT_EQ(board.colorAt(3, col), before.colorAt(3, from[col])) << "column " << col;
    EXPECT_TRUE(board.isEmptyColumn(8));
    EXPECT_TRUE(board.isEmptyColumn(9));
    EXPECT_EQ(board.stateAt(3, 2), BlockStateMoving);
    EXPECT_EQ(board.stateAt(3, 0), BlockStateIdle);
}

// In the first board the moving block would have to slide into the gap, so nothing may be planned.
// In the second it stands left of the gap and is not touched by the closing, so the red moves from
// column 2 to 1.
TEST(BoardModelSettle, ClosingWaitsForABusyColumnRightOfTheGapOnly) {
    Rows rows = empty();
    rows[9] = "R.r.......";
    BoardModel board = boardOf(rows);
    EXPECT_TRUE(board.fillEmptyColumns().empty()) << "column 2 is moving";
    rows[9] = "r.R.......";
    board = boardOf(rows);
    EXPECT_EQ(board.fillEmptyColumns(), (std::vector<BlockMove>{{0, 2, 0, 1}}));
}

// Three steps, each removing one obstacle: first a gap, then no gap but a sliding block, then
// neither. The model does not end the slide itself; the test has to set the block idle, as the
// owner of the board must after a move.
TEST(BoardModelSettle, CalmNeedsPackedColumnsAndIdleBlocks) {
    Rows rows = empty();
    rows[9] = "R.R.......";
    BoardModel board = boardOf(rows);
    EXPECT_FALSE(board.isAllBlockCalmDown()) << "a gap left of a column";
    board.fillEmptyColumns();
    EXPECT_FALSE(board.isAllBlockCalmDown()) << "a block is sliding";
    board.setState(0, 1, BlockStateIdle);
    EXPECT_TRUE(board.isAllBlockCalmDown());
    EXPECT_EQ(board.colorAt(0, 1), BlockColorRed);
    EXPECT_EQ(board.numberOfBlocks(), 2);
}

// ---------------------------------------------------------------- scoring

namespace {
// A group of n blocks with multiplier k; total is the sum over all its pops.
struct PointsCase {
    int n;
    bool actMode;
    int k;
    long total;  // what the pops pay together
};
}  // namespace

class GroupPoints : public ::testing::TestWithParam<PointsCase> {};

// The total is reached in two ways, by adding up the single pops and from the group's score, so
// the two formulas cannot drift apart unnoticed.
TEST_P(GroupPoints, PopsPayTheGroupsScoreTimesTheMultiplier) {
    const PointsCase& c = GetParam();
    const bool multiplied = BoardModel::isMultiplied(c.actMode, c.k, c.n);
    long total = 0;
    for (int i = 0; i < c.n; ++i) total += BoardModel::popPoints(i, multiplied ? c.k : 1);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(BoardModel::getScore(c.n) * (multiplied ? c.k : 1), c.total);
}

// The score is 5 * n * n: 5 blocks give 125 and 14 give 980. The multiplier counts only in
// activity mode and from 14 blocks on: 13 blocks with k = 3 stay at 845, while 14 give 980 * 3 =
// 2940. Outside that mode, 14 blocks with k = 3 stay at 980.
INSTANTIATE_TEST_SUITE_P(Table, GroupPoints,
                         ::testing::Values(PointsCase{2, false, 1, 20}, PointsCase{5, false, 1, 125},
                                           PointsCase{14, false, 3, 980}, PointsCase{13, true, 3, 845},
                                           PointsCase{14, true, 3, 2940}, PointsCase{14, true, 20, 19600},
                                           PointsCase{20, true, 1, 2000}));

// Pop i, counted from 0, pays 5 * ((i + 1)^2 - i^2) = 5 * (2i + 1): 5, 15, 25 and so on. With
// multiplier 20 the third pop pays 25 * 20 = 500.
TEST(BoardModelScoring, EachPopPaysTheStepToTheNextSquare) {
    EXPECT_EQ(BoardModel::popPoints(0, 1), 5);
    EXPECT_EQ(BoardModel::popPoints(1, 1), 15);
    EXPECT_EQ(BoardModel::popPoints(19, 1), 195);
    EXPECT_EQ(BoardModel::popPoints(2, 20), 500);
}

// A factor of 0 would turn the points of a group into nothing, so it is raised to 1; the other
// levels tested are used as they are.
TEST(BoardModelScoring, StoredLevelZeroCountsAsOne) {
    EXPECT_EQ(BoardModel::paramK(0), 1);
    EXPECT_EQ(BoardModel::paramK(1), 1);
    EXPECT_EQ(BoardModel::paramK(7), 7);
}

namespace {
// stage is an index from 0, so 19 is the twentieth stage. oldStep selects the larger growth for
// the stages after that one.
struct TargetCase {
    int stage;
    bool oldStep;
    int target;
};
struct BonusCase {
    int left;
    bool revived;
    int bonus;
};
}  // namespace

class ClearScore : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ClearScore, TargetOfTheStage) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(BoardModel::getClearScore(c.stage, false, c.oldStep, {}), c.target) << "stage index " << c.stage;
}

// Up to index 19 the step flag changes nothing. From there each stage adds 3000 to 47500, or 4000
// with oldStep: index 29 gives 47500 + 10 * 3000 = 77500 or 47500 + 10 * 4000 = 87500. A negative
// index is treated as the first stage.
INSTANTIATE_TEST_SUITE_P(Table, ClearScore,
                         ::testing::Values(TargetCase{0, false, 1000}, TargetCase{1, false, 3000},
                                           TargetCase{9, false, 23000}, TargetCase{11, true, 27200},
                                           TargetCase{19, false, 47500}, TargetCase{19, true, 47500},
                                           TargetCase{20, false, 50500}, TargetCase{20, true, 51500},
                                           TargetCase{21, false, 53500}, TargetCase{21, true, 55500},
                                           TargetCase{29, false, 77500}, TargetCase{29, true, 87500},
                                           TargetCase{-1, false, 1000}));

// The table may be shorter than 20 entries; an index it lacks falls back to the built-in target.
// Stages after the twentieth count on from the built-in 47500, so the last configured value, 1500,
// has no influence on 50500.
TEST(BoardModelScoring, ConfiguredTargetsReplaceTheBuiltInOnesUpToStage20) {
    const std::vector<int> configured = {500, 1500};
    EXPECT_EQ(BoardModel::getClearScore(0, false, false, configured), 500);
    EXPECT_EQ(BoardModel::getClearScore(1, false, false, configured), 1500);
    EXPECT_EQ(BoardModel::getClearScore(2, false, false, configured), 6000) << "beyond the table: built in";
    EXPECT_EQ(BoardModel::getClearScore(20, false, false, configured), 50500);
}

TEST(BoardModelScoring, ActivityModeHasNoReachableTarget) {
    // The value is still below the limit of a 32-bit int, so scores can be compared with it
    // directly.
    EXPECT_EQ(BoardModel::getClearScore(3, true, false, {}), 999999999);
}

class Bonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(Bonus, ClearingBonusForTheBlocksLeft) {
    const BonusCase& c = GetParam();
    EXPECT_EQ(BoardModel::getBonus(c.left, c.revived), c.bonus) << c.left << " blocks left";
}

// The bonus is 2000 - 20 * left * left: 3 blocks left give 2000 - 180 = 1820 and 9 give 380. At 10
// it reaches 0 and stays there, where the formula alone would go negative for 40. After a revival
// it is a quarter higher: 380 becomes 475.
INSTANTIATE_TEST_SUITE_P(
    Table, Bonus,
    ::testing::Values(BonusCase{0, false, 2000}, BonusCase{1, false, 1980}, BonusCase{2, false, 1920},
                      BonusCase{3, false, 1820}, BonusCase{4, false, 1680}, BonusCase{5, false, 1500},
                      BonusCase{6, false, 1280}, BonusCase{7, false, 1020}, BonusCase{8, false, 720},
                      BonusCase{9, false, 380}, BonusCase{10, false, 0}, BonusCase{40, false, 0},
                      BonusCase{0, true, 2500}, BonusCase{9, true, 475}, BonusCase{10, true, 0}));

// ---------------------------------------------------------------- shuffle

namespace {
// The shared source's draw on a twister of its own.
BoardModel::Draw drawFrom(std::mt19937& twister) {
    // The function keeps a reference, so the twister must outlive it. Its draws advance the
    // caller's twister, which lets a test see afterwards how many were used.
    return [&twister](uint32_t m) { return SharedRandom::uniform(twister, m); };
}

// Bombs and rainbows are counted under their own colour values, so a shuffle that lost or changed
// one shows in the comparison.
std::map<int, int> colourCounts(const BoardModel& board) {
    std::map<int, int> counts;
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col)
            if (board.hasBlock(row, col)) ++counts[board.colorAt(row, col)];
    return counts;
}

// The board after each block went to its target.
BoardModel applied(const BoardModel& board, const std::array<CellPos, kBoardCells>& targets) {
    // targets is indexed by the cell a block comes from and holds the cell it goes to; entries of
    // empty cells are not looked at. Two blocks sent to one cell are reported here, since the
    // second would silently replace the first.
    BoardModel out;
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col) {
            if (!board.hasBlock(row, col)) continue;
            const CellPos to = targets[static_cast<size_t>(BoardModel::indexOf(row, col))];
            EXPECT_FALSE(out.hasBlock(to.first, to.second)) << "two blocks sent to " << to.first << "," << to.second;
            out.place(to.first, to.second, board.colorAt(row, col));
        }
    return out;
}

// Includes all five colours, a bomb and a rainbow. Column 9 is empty and (7, 3) is a hole, leaving
// 100 - 10 - 1 = 89 blocks, so the tests also show that blocks are not sent to empty cells.
Rows mixedBoard() {
    Rows rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'G');
    paint(rows, 1, 1, 'B');
    paint(rows, 4, 4, '*');
    paint(rows, 4, 5, '@');
    for (int r = 0; r < 10; ++r) paint(rows, r, 9, '.');
    paint(rows, 7, 3, '.');
    return rows;
}
}  // namespace

TEST(BoardModelShuffle, KeepsTheOccupiedCellsAndTheColourCounts) {
    const BoardModel board = boardOf(mixedBoard());
    // A twister made without a seed starts the same way each time, so the last check below cannot
    // fail by chance on some runs.
    std::mt19937 twister;  // the shared source's default seed
    const BoardModel after = applied(board, board.shuffleTargets(drawFrom(twister)));
    EXPECT_EQ(colourCounts(after), colourCounts(board));
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col) EXPECT_EQ(after.hasBlock(row, col), board.hasBlock(row, col));
    EXPECT_NE(textOf(after), textOf(board)) << "89 blocks and no change at all is not a shuffle";
}

TEST(BoardModelShuffle, SameSeedSameShuffle) {
    const BoardModel board = boardOf(mixedBoard());
    std::mt19937 first(1234), second(1234), other(99);
    const auto a = board.shuffleTargets(drawFrom(first));
    const auto b = board.shuffleTargets(drawFrom(second));
    const auto c = board.shuffleTargets(drawFrom(other));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Equal targets alone would not show an extra draw at the end. The next number of both
    // twisters matches when they have been advanced equally far.
    EXPECT_EQ(first(), second()) << "both used the same number of draws";
}

namespace {
struct DrawCountCase {
    const char* name;
    int blocks;
    int draws;
};
}  // namespace

class ShuffleDraws : public ::testing::TestWithParam<DrawCountCase> {};

TEST_P(ShuffleDraws, OneDrawPerBlockButTheLast) {
    const DrawCountCase& c = GetParam();
    BoardModel board;
    // Fills the board from the bottom left, row by row: block 13 goes to row 1, column 3.
    for (int i = 0; i < c.blocks; ++i) board.place(i / kBoardSize, i % kBoardSize, static_cast<BlockColor>(i % 5));
    int draws = 0;
    std::vector<uint32_t> limits;
    board.shuffleTargets([&](uint32_t m) {
        ++draws;
        limits.push_back(m);
        // 0 is within whatever limit is asked for, so the shuffle can go on while the test only
        // records the limits.
        return 0u;
    });
    EXPECT_EQ(draws, c.draws);
    // The limit is the highest index among the cells still to be given out: 99, 98, down to 1 for
    // a full board. The last block takes the one cell left without a draw. With no blocks there
    // are no limits, so the subtraction below zero is never reached.
    for (size_t i = 0; i < limits.size(); ++i) EXPECT_EQ(limits[i], static_cast<uint32_t>(c.blocks - 1) - i);
}

INSTANTIATE_TEST_SUITE_P(Table, ShuffleDraws,
                         ::testing::Values(DrawCountCase{"empty", 0, 0}, DrawCountCase{"one", 1, 0},
                                           DrawCountCase{"two", 2, 1}, DrawCountCase{"full", 100, 99}),
                         [](const ::testing::TestParamInfo<DrawCountCase>& tp) { return std::string(tp.param.name); });

// The row "RGB" becomes "BGR": the red gets the last cell, the green the middle one and the blue
// what remains. This pins down how a draw is turned into a cell, which the tests with a real
// twister would not show.
TEST(BoardModelShuffle, DrawsOfZeroHandTheCellsOutFromTheBack) {
    Rows rows = empty();
    rows[9] = "RGB.......";
    const BoardModel board = boardOf(rows);
    const auto targets = board.shuffleTargets([](uint32_t) { return 0u; });
    EXPECT_EQ(targets[0], (CellPos{0, 2}));
    EXPECT_EQ(targets[1], (CellPos{0, 1}));
    EXPECT_EQ(targets[2], (CellPos{0, 0}));
}

// ---------------------------------------------------------------- hammer, brush, hints

TEST(BoardModelProps, HammerSmashUnmarksAndQueuesTheBlock) {
    Rows rows = empty();
    rows[9] = "RR........";
    BoardModel board = boardOf(rows);
    board.setSelectCount(0, 0, 1);
    board.smash(0, 0);
    EXPECT_EQ(board.stateAt(0, 0), BlockStateDestroying);
    EXPECT_EQ(board.selectCountAt(0, 0), 0);
    EXPECT_EQ(board.stateAt(0, 1), BlockStateIdle);
    EXPECT_FALSE(board.isAnySolution()) << "a popping block groups with nothing";
}

// The mark of 2 belonged to the old red block and must not pass to the new green one. The new
// block rests, so it joins the two greens beside it at once and the group is 3.
TEST(BoardModelProps, BrushRepaintsTheCellWithARestingBlock) {
    Rows rows = empty();
    rows[9] = "RGG.......";
    BoardModel board = boardOf(rows);
    board.setSelectCount(0, 0, 2);
    board.repaint(0, 0, BlockColorGreen);
    EXPECT_EQ(board.colorAt(0, 0), BlockColorGreen);
    EXPECT_EQ(board.selectCountAt(0, 0), 0);
    EXPECT_EQ(board.groupSizeAt(0, 0), 3);
}

// The value is the number of the cell's four neighbours that have the colour of the block above
// it, that block included. For (1, 2) the blues above and below make 2; for (0, 2) only the red
// above counts, so 1. It is 0 when the cell is empty, when there is nothing or a bomb above, or
// when the block above has the cell's own colour.
TEST(BoardModelProps, BlockValueCountsTheNeighboursOfTheBlockAbovesColour) {
    Rows rows = empty();
    rows[7] = "..B.Y*....";
    rows[8] = ".GRG.Y.R..";
    rows[9] = ".BB.GR.R..";
    const BoardModel board = boardOf(rows);
    EXPECT_EQ(board.getBlockValue(1, 2), 2) << "blue above, blue below";
    EXPECT_EQ(board.getBlockValue(0, 2), 1) << "red above, no red around";
    EXPECT_EQ(board.getBlockValue(1, 1), 0) << "nothing above";
    EXPECT_EQ(board.getBlockValue(1, 5), 0) << "a bomb above";
    EXPECT_EQ(board.getBlockValue(0, 7), 0) << "the same colour above";
    EXPECT_EQ(board.getBlockValue(0, 4), 0) << "nothing above";
    EXPECT_EQ(board.getBlockValue(1, 4), 0) << "empty cell";
}

// On the checker board a cell with four neighbours has the value 4, and cells on the border reach
// at most 3, so (1, 1) is the first with the best value. With no value above 0 the answer is (0,
// 0), which may be an empty cell, as on the empty board. The top row has no block above it and
// cannot score.
TEST(BoardModelProps, SuggestedTargetIsTheBestValueBelowTheTopRow) {
    Rows rows = empty();
    rows[7] = "..B.Y*....";
    rows[8] = ".GRG.Y.R..";
    rows[9] = ".BB.GR.R..";
    EXPECT_EQ(boardOf(rows).suggestedTarget(), (CellPos{1, 2}));
    EXPECT_EQ(boardOf(checker()).suggestedTarget(), (CellPos{1, 1})) << "the first of the 4s in scan order";
    EXPECT_EQ(BoardModel().suggestedTarget(), (CellPos{0, 0}));
    rows = empty();
    rows[0] = "RG........";
    EXPECT_EQ(boardOf(rows).suggestedTarget(), (CellPos{0, 0})) << "the top row is never suggested";
}

// The scan from the top meets the red pair first, then the three greens, which replace it; the
// three blues in row 0 only tie and change nothing. The mark of 2 set beforehand becomes 1 and no
// other cell stays marked. A board without blocks gives row -1, which a caller has to check before
// using the cell.
TEST(BoardModelProps, IdleHintMarksOnlyTheLargestGroupFoundFirst) {
    Rows rows = checker();
    paint(rows, 9, 0, 'R');
    paint(rows, 9, 1, 'R');
    paint(rows, 0, 0, 'B');
    paint(rows, 0, 1, 'B');
    paint(rows, 0, 2, 'B');
    paint(rows, 5, 5, 'G');
    paint(rows, 5, 6, 'G');
    paint(rows, 5, 7, 'G');
    BoardModel board = boardOf(rows);
    board.setSelectCount(5, 5, 2);
    EXPECT_EQ(board.markLargestGroup(), (CellPos{5, 5})) << "green is found before blue, from the top";
    const std::vector<CellPos> expected = {{5, 5}, {5, 6}, {5, 7}};
    EXPECT_EQ(board.markedCells(), expected);
    EXPECT_EQ(board.selectCountAt(5, 5), 1);
    EXPECT_EQ(BoardModel().markLargestGroup().first, -1);
}
