// The keyboard cursor's moves and its starting cell.
#include "game/board/KeyboardCursor.h"

#include <algorithm>

void KeyboardCursor::move(int dRow, int dCol) {
    cell_.first = std::clamp(cell_.first + dRow, 0, kBoardSize - 1);
    cell_.second = std::clamp(cell_.second + dCol, 0, kBoardSize - 1);
}

CellPos KeyboardCursor::largestGroup(const BoardModel& board) {
    CellPos best{0, 0};
    int bestSize = 1;  // a lone block is no group
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const int size = board.groupSizeAt(row, col);
            if (size > bestSize) {
                bestSize = size;
                best = {row, col};
            }
        }
    }
    return best;
}
