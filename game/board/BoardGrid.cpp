// The board grid of the play layer: cell geometry, storing and creating blocks, and the
// plain queries on the grid.
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

namespace {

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

bool isPlainColor(int color) { return color >= BlockColorRed && color <= BlockColorPurple; }

}  // namespace

int MainLayer::boardLeft() { return static_cast<int>((640.f - 10.f * 64.f * Block::s_scale.width) / 2.f); }
float MainLayer::cellWidth() { return 64.f * Block::s_scale.width; }
float MainLayer::cellHeight() { return 64.f * Block::s_scale.height; }

Block* MainLayer::blockAt(int row, int col) const {
    if (row < 0 || row >= kBoardSize || col < 0 || col >= kBoardSize) return nullptr;
    return blockGrid[row * kBoardSize + col];
}

void MainLayer::setBlockAtRow(int row, int col, Block* block) {
    blockGrid[row * kBoardSize + col] = block;
    if (block) block->setPos(row, col);
}

engine::Vec2 MainLayer::originBlockPositionAtRow(int row, int col) const {
    return {static_cast<float>(boardLeft()) + cellWidth() * (static_cast<float>(col) + 0.5f),
            kBoardBottom + cellHeight() * (static_cast<float>(row) + 0.5f)};
}

Block* MainLayer::findBlockAt(const engine::Vec2& point) const {
    float left = static_cast<float>(boardLeft());
    if (point.x < left || point.x >= left + 640.f * Block::s_scale.width) return nullptr;
    if (point.y < kBoardBottom || point.y >= kBoardBottom + 640.f * Block::s_scale.height) return nullptr;
    int row = static_cast<int>((point.y - kBoardBottom) / cellHeight());
    int col = static_cast<int>((point.x - left) / cellWidth());
    return blockAt(row, col);
}

Block* MainLayer::createBlock(BlockColor color) {
    const char* frame = frameNameOf(color);
    if (!frame) {
        engine::logTagged(engine::LogLevel::Error, "board", "createBlock: %d is not a block colour", static_cast<int>(color));
        return nullptr;
    }
    Block* block = Block::createWithFile(frame, true);
    if (block) block->color = color;
    return block;
}

Block* MainLayer::createBlockAtRow(int row, int col, BlockColor color) {
    Block* block = createBlock(color);
    if (!block) return nullptr;
    if (blockBatch) blockBatch->addChild(block);
    setBlockAtRow(row, col, block);
    block->setPosition(originBlockPositionAtRow(row, col));
    return block;
}

void MainLayer::createBlocks() {
    // A special block still pending belongs to a board that was left unfinished.
    specialColor = 0;
    if (flags_.isResumed()) {
        flags_.setResumed(false);
        return;
    }
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = createBlockAtRow(row, col, static_cast<BlockColor>(rand() % 5));
            if (!block) continue;
            engine::Vec2 centre = originBlockPositionAtRow(row, col);
            block->targetPos = centre;
            // Upper rows start higher, so the new board lands from the bottom up.
            block->setPosition(centre.x, centre.y + 400.f + 60.f * static_cast<float>(row) +
                                             5.f * static_cast<float>(col) + static_cast<float>(rand() % 50));
            block->state = BlockStateMoving;
        }
    }
}

std::string MainLayer::getNameFromBlockColor(BlockColor color) const {
    // The bonus stage's pictures of the five plain colours.
    return isPlainColor(color) ? std::string("s_") + frameNameOf(color) : std::string();
}

int MainLayer::getBlockValue(int row, int col) const {
    Block* self = blockAt(row, col);
    Block* above = blockAt(row + 1, col);
    if (!self || !above || !isPlainColor(above->color) || above->color == self->color) return 0;
    int count = 1;  // the block above itself
    const Block* others[3] = {blockAt(row - 1, col), blockAt(row, col - 1), blockAt(row, col + 1)};
    for (const Block* b : others)
        if (b && b->color == above->color) ++count;
    return count;
}

void MainLayer::deselectAllBlocks() {
    for (Block* block : blockGrid)
        if (block) block->onDeselect();
}
