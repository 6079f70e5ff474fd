// The board model's removal and settle plan allocate nothing (they run inside frames), and
// a play frame at rest allocates nothing on the game's side: once a removal has settled and
// the player is thinking, stepping the play layer (its update, the play state, the timers
// that refresh the HUD every second, the idle hint's pulse) asks the heap for no memory.
// The frames are stepped without drawing; the drawing side has its own test among the
// engine's.
#include "BoardFixture.h"
#include "support/CountingAllocator.h"
#include "game/board/BoardModel.h"

using AtRest = BoardFixture;

TEST_F(AtRest, SettledPlayFramesAllocateNothing) {
#if !defined(GLIMZO_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocation counting is off in sanitizer builds";
#endif
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 1, 0, 'R');
    paint(rows, 0, 1, 'R');
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    setBoard(rows);
    tap(0, 0);
    ASSERT_TRUE(settle());
    // Ten seconds of thinking: the points labels have reached the score, the explosions have
    // faded and the idle hint has started pulsing the largest group (its actions are made
    // once, when it starts). From then on every frame is like the next.
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < 600; ++i) director->stepFrame(false);
    ASSERT_FALSE(PlayLayerProbe(*layer).isBoardBusy());
    ASSERT_EQ(layer->getCurStateId(), kStatePlay);

    g_allocations = 0;
    long worstFrame = -1;
    long worstCount = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const long before = g_allocations.load();
        g_counting = true;
        director->stepFrame(false);
        g_counting = false;
        const long made = g_allocations.load() - before;
        if (made > worstCount) {
            worstCount = made;
            worstFrame = frame;
        }
    }
    EXPECT_EQ(g_allocations.load(), 0) << "most in one frame: " << worstCount << " (frame " << worstFrame << ")";
}

// A group of 20 taken, its cells emptied, the fall and the column closing planned.
TEST(AtRestModel, RemovalAndSettlePlanAllocateNothing) {
#if !defined(GLIMZO_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocation counting is off in sanitizer builds";
#endif
    BoardModel board;
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col)
            board.place(row, col, row < 2 ? BlockColorRed : ((row + col) % 2 ? BlockColorYellow : BlockColorPurple));
    for (int col = 0; col < kBoardSize; ++col) board.place(2 + col % 3, col, BlockColorRed);
    g_allocations = 0;
    g_counting = true;
    board.resetvisitFlags();
    const int taken = board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 1);
    const auto marked = board.markedCells();
    for (const CellPos& at : marked) board.remove(at.first, at.second);
    const auto falls = board.checkBlanks();
    const auto closing = board.fillEmptyColumns();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(static_cast<int>(marked.size()), taken);
    EXPECT_GT(taken, 20);
    EXPECT_FALSE(falls.empty());
    EXPECT_TRUE(closing.empty()) << "no column is emptied";
}
