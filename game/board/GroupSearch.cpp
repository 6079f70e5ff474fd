// Group search on the board: which idle blocks of one colour (rainbows join any colour)
// hang together, and whether any move is left. The searches and their marks are the
// BoardModel's; these are the names the game calls them by.
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

int MainLayer::visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark) {
    return board_.visitSameBlocksAtRow(row, col, color, state, mark);
}

void MainLayer::resetvisitFlags() { board_.resetvisitFlags(); }

void MainLayer::resetSelectCount() { board_.resetSelectCount(); }

bool MainLayer::isAnySolution() { return board_.isAnySolution(); }

int MainLayer::numberOfBlocks() const { return board_.numberOfBlocks(); }

long MainLayer::getScore(long n) { return BoardModel::getScore(n); }
