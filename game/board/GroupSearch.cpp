// Group search on the board: which idle blocks of one colour (rainbows join any colour)
// hang together, and whether any move is left.
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

int MainLayer::visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark) {
    Block* block = blockAt(row, col);
    if (!block || block->visited) return 0;
    // Marked before the tests so that every cell is examined once per search.
    block->visited = true;
    if (block->state != state || (block->color != color && block->color != BlockColorRgb)) return 0;
    block->selectCount = mark;
    int count = 1;
    if (col > 0) count += visitSameBlocksAtRow(row, col - 1, color, state, mark);
    if (col < kBoardSize - 1) count += visitSameBlocksAtRow(row, col + 1, color, state, mark);
    if (row > 0) count += visitSameBlocksAtRow(row - 1, col, color, state, mark);
    if (row < kBoardSize - 1) count += visitSameBlocksAtRow(row + 1, col, color, state, mark);
    return count;
}

void MainLayer::resetvisitFlags() {
    for (Block* block : blockGrid)
        if (block) block->visited = false;
}

void MainLayer::resetSelectCount() {
    for (Block* block : blockGrid)
        if (block) block->selectCount = 0;
}

bool MainLayer::isAnySolution() {
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            resetvisitFlags();
            if (visitSameBlocksAtRow(row, col, block->color, BlockStateIdle, block->selectCount) > 1) return true;
        }
    }
    return false;
}

int MainLayer::numberOfBlocks() const {
    int n = 0;
    for (const Block* block : blockGrid)
        if (block) ++n;
    return n;
}

long MainLayer::getScore(long n) { return 5 * n * n; }
