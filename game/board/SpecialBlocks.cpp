// BoardView's two special blocks: the bomb takes the 3 x 3 square around it, the rainbow takes the
// largest group of any plain colour it touches. The rules are the BoardModel's.
#include "game/board/Block.h"
#include "game/board/BoardView.h"

int BoardView::visitBow(Block* bomb) {
    if (blockAt(bomb->row, bomb->col) != bomb) return 0;
    return model_.visitBow(bomb->row, bomb->col);
}

int BoardView::visitRgb(Block* rainbow) {
    if (blockAt(rainbow->row, rainbow->col) != rainbow) return 0;
    return model_.visitRgb(rainbow->row, rainbow->col);
}
