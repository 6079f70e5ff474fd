// BoardView's group search: which idle blocks of one colour (rainbows join any colour)
// hang together, and whether any move is left. The searches and their marks are the
// BoardModel's; these are the names the game calls them by.
#include "game/board/Block.h"
#include "game/board/BoardView.h"

int BoardView::visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark) {
    return model_.visitSameBlocksAtRow(row, col, color, state, mark);
}

void BoardView::resetvisitFlags() { model_.resetvisitFlags(); }

void BoardView::resetSelectCount() { model_.resetSelectCount(); }

bool BoardView::isAnySolution() { return model_.isAnySolution(); }

int BoardView::numberOfBlocks() const { return model_.numberOfBlocks(); }

long BoardView::getScore(long n) { return BoardModel::getScore(n); }
