// BoardView's grid: cell geometry, storing and creating blocks, and the plain queries on
// the grid. The cells' rules are the BoardModel's; the sprites are its view.
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/ui/PlayFlags.h"

namespace {

// Any code outside the seven listed gives null, which createBlock uses to refuse a colour before a
// sprite is made.
const char* frameNameOf(int color) {
    switch (color) {
        case BlockColorRed: return "block_red.png";
        case BlockColorGreen: return "block_green.png";
        case BlockColorBlue: return "block_blue.png";
        case BlockColorYellow: return "block_yellow.png";
        case BlockColorPurple: return "block_purple.png";
        case BlockColorBoom: return "block_boom.png";
        case BlockColorRgb: return "block_rgb.png";
        default: return nullptr;
    }
}

// Tests a range, so it holds only while the five plain colours have adjacent codes running from
// red to purple.
bool isPlainColor(int color) { return color >= BlockColorRed && color <= BlockColorPurple; }

}  // namespace

// Half of the width that ten scaled cells leave free on a 640-wide layer, cut to a whole number.
// At a width scale of 0.5 the cells take 320, so the board starts at 160.
int BoardView::boardLeft() { return static_cast<int>((640.f - 10.f * 64.f * Block::s_scale.width) / 2.f); }
float BoardView::cellWidth() { return 64.f * Block::s_scale.width; }
float BoardView::cellHeight() { return 64.f * Block::s_scale.height; }

Block* BoardView::blockAt(int row, int col) const {
    if (!BoardModel::inside(row, col)) return nullptr;
    return blockGrid_[static_cast<size_t>(BoardModel::indexOf(row, col))];
}

// Touches the sprite grid only. Callers keep the model in step, and the cell the block came from
// is not emptied here.
void BoardView::putSprite(int row, int col, Block* block) {
    blockGrid_[static_cast<size_t>(BoardModel::indexOf(row, col))] = block;
    if (block) block->setPos(row, col);
}

void BoardView::setBlockAtRow(int row, int col, Block* block) {
    if (!block) {
        model_.remove(row, col);
    } else if (blockAt(block->row, block->col) == block) {
        // The block is already on the grid, so its whole cell is copied and its state and mark
        // travel with it. A block new to the grid gets a fresh cell from place() instead.
        BoardCell cell = model_.cellAt(block->row, block->col);
        cell.color = block->color;
        model_.setCell(row, col, cell);
    } else {
        model_.place(row, col, block->color);
    }
    // Must come last: the test and the copy above read block->row and block->col as the old cell,
    // and this call gives the block its new one.
    putSprite(row, col, block);
}

// A block's row and col count only while the grid points back at that same block. One that has
// left the grid reads as idle, not as whatever now fills its old cell.
BlockState BoardView::stateOf(const Block* block) const {
    if (!block || blockAt(block->row, block->col) != block) return BlockStateIdle;
    return model_.stateAt(block->row, block->col);
}

int BoardView::selectCountOf(const Block* block) const {
    if (!block || blockAt(block->row, block->col) != block) return 0;
    return model_.selectCountAt(block->row, block->col);
}

void BoardView::setBlockState(const Block* block, BlockState state) {
    if (block && blockAt(block->row, block->col) == block) model_.setState(block->row, block->col, state);
}

// Changes the colour on both the block and its model cell, keeping the cell's state and mark. The
// picture is not swapped here.
void BoardView::setBlockColor(Block* block, BlockColor color) {
    if (!block || blockAt(block->row, block->col) != block) return;
    block->color = color;
    BoardCell cell = model_.cellAt(block->row, block->col);
    cell.color = color;
    model_.setCell(block->row, block->col, cell);
}

// Row 0 is the bottom row, and the added half lands on the cell's centre. At scale 1, row 0 and
// column 2 give x = 64 * 2.5 = 160.
engine::Vec2 BoardView::originBlockPositionAtRow(int row, int col) {
    return {static_cast<float>(boardLeft()) + cellWidth() * (static_cast<float>(col) + 0.5f),
            kBoardBottom + cellHeight() * (static_cast<float>(row) + 0.5f)};
}

Block* BoardView::findBlockAt(const engine::Vec2& point) const {
    float left = static_cast<float>(boardLeft());
    // The bounds are tested before dividing because the cast below rounds towards zero: a point
    // just left of the board would otherwise count as column 0.
    if (point.x < left || point.x >= left + 640.f * Block::s_scale.width) return nullptr;
    if (point.y < kBoardBottom || point.y >= kBoardBottom + 640.f * Block::s_scale.height) return nullptr;
    int row = static_cast<int>((point.y - kBoardBottom) / cellHeight());
    int col = static_cast<int>((point.x - left) / cellWidth());
    return blockAt(row, col);
}

Block* BoardView::createBlock(BlockColor color) {
    const char* frame = frameNameOf(color);
    if (!frame) {
        engine::logTagged(engine::LogLevel::Error, "board", "createBlock: %d is not a block colour", static_cast<int>(color));
        return nullptr;
    }
    // The bonus stage shows its own pictures of the blocks.
    Block* block = Block::createWithFile(events_.bonusStage() ? std::string("s_") + frame : std::string(frame), true);
    if (!block) return nullptr;
    block->color = color;
    block->view = this;
    return block;
}

// The block enters the model through place(), so it starts with a fresh cell. Null means nothing
// was stored.
Block* BoardView::createBlockAtRow(int row, int col, BlockColor color) {
    Block* block = createBlock(color);
    if (!block) return nullptr;
    if (blockBatch_) blockBatch_->addChild(block);
    setBlockAtRow(row, col, block);
    block->setPosition(originBlockPositionAtRow(row, col));
    return block;
}

void BoardView::createBlocks() {
    // A special block still pending belongs to a board that was left unfinished.
    special_.color = 0;
    // A resumed board keeps its blocks. The flag is used up here, so the next call deals a new
    // board.
    if (flags_.isResumed()) {
        flags_.setResumed(false);
        return;
    }
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = createBlockAtRow(row, col, static_cast<BlockColor>(rand() % 5));
            if (!block) continue;
            engine::Vec2 centre = originBlockPositionAtRow(row, col);
            // Keeps the landing place, as the sprite itself is moved above it next. Row 2, column
            // 3 starts 400 + 120 + 15 = 535 higher, plus a random 0 to 49.
            block->targetPos = centre;
            // Upper rows start higher, so the new board lands from the bottom up.
            block->setPosition(centre.x, centre.y + 400.f + 60.f * static_cast<float>(row) +
                                             5.f * static_cast<float>(col) + static_cast<float>(rand() % 50));
            // Set after createBlockAtRow, whose place() resets the cell. While any block is
            // moving, the model's checkBlanks makes no moves and group searches for idle blocks
            // pass it by.
            model_.setState(row, col, BlockStateMoving);
            block->setVisible(block->getPositionY() <= boardTopEdge());
        }
    }
}

float BoardView::boardTopEdge() {
    // Half a cell above the top row's centre, the board's top edge: a falling block shows
    // once its centre reaches the board.
    return originBlockPositionAtRow(kBoardSize - 1, 0).y + cellHeight() / 2;
}

// Other colours give an empty string. The test also keeps a null frame name from reaching
// std::string.
std::string BoardView::getNameFromBlockColor(BlockColor color) const {
    // The bonus stage's pictures of the five plain colours.
    return isPlainColor(color) ? std::string("s_") + frameNameOf(color) : std::string();
}

int BoardView::getBlockValue(int row, int col) const { return model_.getBlockValue(row, col); }

void BoardView::deselectAllBlocks() {
    for (Block* block : blockGrid_)
        if (block) block->onDeselect();
}

void BoardView::clearBoard() {
    for (int i = 0; i < kBoardCells; ++i) {
        if (Block* block = blockGrid_[static_cast<size_t>(i)]) {
            block->removeFromParentAndCleanup(true);
            blockGrid_[static_cast<size_t>(i)] = nullptr;
        }
    }
    // Emptied along with the sprites, because the model decides groups and moves from its own
    // cells and would go on counting blocks that are gone.
    model_.clear();
}
