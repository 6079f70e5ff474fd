// The two special blocks: the bomb takes the 3 x 3 square around it, the rainbow takes the
// largest group of any plain colour it touches.
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

int MainLayer::visitBow(Block* bomb) {
    // A bomb that is itself falling or popping sets nothing off: it would clear the cells
    // around a place it is leaving and stay on the board.
    if (bomb->state != BlockStateIdle) return 0;
    int n = 0;
    for (int row = bomb->row - 1; row <= bomb->row + 1; ++row) {
        for (int col = bomb->col - 1; col <= bomb->col + 1; ++col) {
            Block* block = blockAt(row, col);
            if (!block || block->state != BlockStateIdle) continue;
            ++block->selectCount;
            ++n;
        }
    }
    return n;
}

int MainLayer::visitRgb(Block* rainbow) {
    const int previousMark = rainbow->selectCount;
    int best = BlockColorRed;
    int bestSize = -1;
    for (int c = BlockColorRed; c <= BlockColorPurple; ++c) {
        rainbow->color = static_cast<BlockColor>(c);
        int size = visitSameBlocksAtRow(rainbow->row, rainbow->col, rainbow->color, BlockStateIdle, 0);
        resetvisitFlags();
        if (size > bestSize) {  // strictly larger: on a tie the lower colour stays
            bestSize = size;
            best = c;
        }
    }
    resetSelectCount();
    rainbow->color = static_cast<BlockColor>(best);
    int mark;
    if (previousMark > 0) {
        rainbow->selectCount = 1;
        mark = 2;
    } else {
        mark = rainbow->selectCount + 1;
    }
    int n = visitSameBlocksAtRow(rainbow->row, rainbow->col, rainbow->color, BlockStateIdle, mark);
    rainbow->color = BlockColorRgb;
    return n;
}
