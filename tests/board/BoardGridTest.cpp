// The grid and its geometry: hit testing at the board's edges for several screen shapes,
// the falling start board, selection outlines and the bonus stage's block pictures.
#include "BoardFixture.h"

using BoardGrid = BoardFixture;

namespace {
// The scale pair stands for a screen shape, x and y are the asked point, and row and col name the
// block expected there. The test looks at row alone to tell a miss, so a miss must have row -1.
struct HitCase {
    float sx, sy;
    float x, y;
    int row, col;  // -1: no block
};
}  // namespace

// Being parameterised on top of the fixture, each case gets its own fresh play layer, so no board
// carries over from the case before.
class HitTest : public BoardFixture, public ::testing::WithParamInterface<HitCase> {};

// Cells are half-open: the left and bottom edges belong to a cell, the right and top edges do not.
// At scale 1 the board spans x 0 to 640 and y 92 to 732, so x = 639.9 gives 639.9 / 64 = 9.998,
// column 9, while x = 640 hits nothing. The corner (64, 156) is shared by four cells and goes to
// row 1, column 1.
TEST_P(HitTest, FindBlockAtTheBoardEdges) {
    const HitCase& c = GetParam();
    // The scale is static and shared by all blocks, so it is set before the board is laid out and
    // asked.
    Block::s_scale = engine::Size(c.sx, c.sy);
    setBoard(checker());
    Block* b = layer->boardView().findBlockAt(engine::Vec2(c.x, c.y));
    if (c.row < 0) {
        EXPECT_EQ(b, nullptr) << "at " << c.x << "," << c.y;
    } else {
        ASSERT_NE(b, nullptr) << "at " << c.x << "," << c.y;
        EXPECT_EQ(b->row, c.row);
        EXPECT_EQ(b->col, c.col);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HitTest,
    ::testing::Values(HitCase{1, 1, 0.f, 92.f, 0, 0}, HitCase{1, 1, 639.9f, 731.9f, 9, 9},
                      HitCase{1, 1, 640.f, 300.f, -1, -1}, HitCase{1, 1, 300.f, 91.9f, -1, -1},
                      HitCase{1, 1, 300.f, 732.f, -1, -1}, HitCase{1, 1, 64.f, 156.f, 1, 1},
                      // A tall screen (1080 x 1920): cells 64 x 54, the board ends at y = 632.
                      HitCase{1, 0.84375f, 10.f, 631.9f, 9, 0}, HitCase{1, 0.84375f, 10.f, 632.f, -1, -1},
                      // A wide screen (768 x 1024): cells 56.9 x 64, the board starts at x = 35.
                      HitCase{0.888889f, 1, 35.f, 100.f, 0, 0}, HitCase{0.888889f, 1, 34.9f, 100.f, -1, -1},
                      HitCase{0.888889f, 1, 604.f, 100.f, -1, -1}));

// The board starts at y = 92 and cells measure 64 times the scale. At 0.84375 a cell is 54 high,
// so row 0 is centred at 92 + 27 = 119 and row 9 at 92 + 9.5 x 54 = 605. For the narrower board
// the margin is (640 - 568.9) / 2 = 35.55, and the whole number 35 is expected.
TEST_F(BoardGrid, CellCentresFollowTheBlockScale) {
    Block::s_scale = engine::Size(0.888889f, 1.f);
    EXPECT_EQ(BoardView::boardLeft(), 35);
    Block::s_scale = engine::Size(1.f, 0.84375f);
    EXPECT_EQ(BoardView::boardLeft(), 0);
    EXPECT_EQ(BoardView::originBlockPositionAtRow(0, 0), engine::Vec2(32.f, 119.f));
    EXPECT_EQ(BoardView::originBlockPositionAtRow(9, 9), engine::Vec2(608.f, 605.f));
    Block* b = layer->boardView().createBlockAtRow(3, 3, BlockColorBlue);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.84375f);
}

// The resumed flag works once: the first call finds it set, clears it and creates nothing, and the
// second call fills all 100 cells.
TEST_F(BoardGrid, NewBoardDropsInFromAboveUnlessAStoredBoardWasRestored) {
    layer->flags().setResumed(true);
    layer->boardView().createBlocks();
    EXPECT_FALSE(layer->flags().isResumed());
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 0);
    layer->boardView().createBlocks();
    ASSERT_EQ(layer->boardView().numberOfBlocks(), 100);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            Block* b = layer->boardView().blockAt(row, col);
            EXPECT_EQ(layer->boardView().stateOf(b), BlockStateMoving);
            // This bound relies on the order of the colour enum, with purple as the last colour a
            // start board may hold.
            EXPECT_LE(b->color, BlockColorPurple);
            engine::Vec2 c = centre(row, col);
            EXPECT_EQ(b->targetPos, c);
            // Each block starts 400 above its target, plus 60 per row and 5 per column, plus a
            // spread below 50. Row 2, column 3 therefore starts between 535 and 585 above its
            // cell, and what is left after subtracting the fixed part must lie in 0 to 50.
            float lift = b->getPositionY() - c.y - 400.f - 60.f * float(row) - 5.f * float(col);
            EXPECT_GE(lift, 0.f);
            EXPECT_LT(lift, 50.f);
        }
    // The blocks were made by a direct call, so the test raises the busy flag itself before
    // letting the board settle.
    layer->flags().setBoardBusy(true);
    ASSERT_TRUE(settle());
    for (Block* b : layer->boardView().blocks()) EXPECT_EQ(b->getPosition(), centre(b->row, b->col));
}

// Deselecting an unselected block must leave its running action and its offset of 3 alone. Once
// the block is selected, the same call stops its actions and puts it back exactly on its cell
// centre.
TEST_F(BoardGrid, DeselectOnlyActsOnASelectedBlock) {
    Block* b = layer->boardView().createBlockAtRow(4, 4, BlockColorRed);
    b->setPosition(centre(4, 4) + engine::Vec2(3.f, 0.f));
    b->runAction(engine::MoveBy::create(1.f, engine::Vec2(10.f, 0.f)));
    b->onDeselect();
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(b->getPosition(), centre(4, 4) + engine::Vec2(3.f, 0.f));
    b->onSelect(2);
    EXPECT_TRUE(b->outline->isVisible());
    step(1);
    // The outline sits at the middle of the block's own 64 x 64 area, checked after a frame has
    // run.
    EXPECT_EQ(b->outline->getPosition(), engine::Vec2(32.f, 32.f));
    b->onDeselect();
    EXPECT_FALSE(b->selected);
    EXPECT_FALSE(b->outline->isVisible());
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getPosition(), centre(4, 4));
}

TEST_F(BoardGrid, BonusStageBlocksUseTheirSpecialPictures) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    layer->bonus().setKind(1);
    Block* placed = layer->boardView().createBlockAtRow(0, 0, BlockColorRed);
    Block* preview = layer->boardView().createBlock(BlockColorGreen);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(placed->isFrameDisplayed(frames->getSpriteFrameByName("s_block_red.png")));
    EXPECT_TRUE(preview->isFrameDisplayed(frames->getSpriteFrameByName("s_block_green.png")));
    layer->bonus().setKind(0);
    Block* normal = layer->boardView().createBlockAtRow(0, 1, BlockColorRed);
    EXPECT_TRUE(normal->isFrameDisplayed(frames->getSpriteFrameByName("block_red.png")));
    // The bonus kind is already 0 here, so this lookup gives the special picture's name whatever
    // the stage is.
    EXPECT_EQ(layer->boardView().getNameFromBlockColor(BlockColorPurple), "s_block_purple.png");
    EXPECT_EQ(layer->boardView().getNameFromBlockColor(BlockColorNone), "");
}

// A refused colour must leave no trace: no block is returned, the cell stays empty and the batch
// gets no child.
TEST_F(BoardGrid, NoBlockOfAColourThatIsNotOne) {
    EXPECT_EQ(layer->boardView().createBlockAtRow(2, 2, BlockColorNone), nullptr);
    EXPECT_EQ(layer->boardView().blockAt(2, 2), nullptr);
    EXPECT_EQ(layer->boardView().blockBatch()->getChildrenCount(), 0u);
}

TEST_F(BoardGrid, TouchModeIsStored) {
    layer->boardView().input().setTouchMode(false);
    EXPECT_FALSE(layer->flags().isTouchMode());
    engine::UserDefault::resetInstance();
    // The instance is reset first, so the value has to come from storage. The default is the
    // opposite of the expected value, so a key that was not stored fails the test.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("touchmode", true));
    layer->boardView().input().setTouchMode(true);
    engine::UserDefault::resetInstance();
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("touchmode", false));
}
