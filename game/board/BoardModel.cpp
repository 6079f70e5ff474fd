// BoardModel: the board's rules on the grid of colour codes (see BoardModel.h). Standard
// library only.
#include "game/board/BoardModel.h"

#include <algorithm>

namespace {
// Targets of the first twenty stages; beyond them the target grows by a fixed step.
constexpr int kClearScores[20] = {1000,  3000,  6000,  8000,  10000, 13000, 15000, 17000, 20000, 23000,
                                  25000, 27200, 29500, 32500, 35000, 37500, 39700, 42000, 44500, 47500};

bool joins(BlockColor cell, BlockColor color) { return cell == color || cell == BlockColorRgb; }

// The one group search of the board: `enter(row, col)` is asked about each cell reached
// and says whether it joins; the search goes on from the cells that do, left, right,
// down, up. `enter` must say no to a cell it was asked about before.
template <class Enter>
int searchGroup(int row, int col, Enter& enter) {
    if (!BoardModel::inside(row, col) || !enter(row, col)) return 0;
    int count = 1;
    if (col > 0) count += searchGroup(row, col - 1, enter);
    if (col < kBoardSize - 1) count += searchGroup(row, col + 1, enter);
    if (row > 0) count += searchGroup(row - 1, col, enter);
    if (row < kBoardSize - 1) count += searchGroup(row + 1, col, enter);
    return count;
}
}  // namespace

// ---------------------------------------------------------------- cells

void BoardModel::place(int row, int col, BlockColor color) {
    BoardCell cell;
    cell.color = color;
    cells_[index(row, col)] = cell;
}

void BoardModel::moveBlock(int fromRow, int fromCol, int toRow, int toCol) {
    cells_[index(toRow, toCol)] = cells_[index(fromRow, fromCol)];
    cells_[index(fromRow, fromCol)] = BoardCell{};
}

void BoardModel::clear() { cells_.fill(BoardCell{}); }

int BoardModel::numberOfBlocks() const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](const BoardCell& c) { return !c.empty(); }));
}

bool BoardModel::anyBlockBusy() const {
    for (const BoardCell& c : cells_)
        if (!c.empty() && c.state != BlockStateIdle) return true;
    return false;
}

// ---------------------------------------------------------------- groups and marks

int BoardModel::visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark) {
    auto enter = [&](int r, int c) {
        BoardCell& cell = cells_[index(r, c)];
        if (cell.empty() || cell.visited) return false;
        // Marked before the tests so that every cell is examined once per search.
        cell.visited = true;
        if (cell.state != state || !joins(cell.color, color)) return false;
        cell.selectCount = mark;
        return true;
    };
    return searchGroup(row, col, enter);
}

void BoardModel::resetvisitFlags() {
    for (BoardCell& c : cells_) c.visited = false;
}

void BoardModel::resetSelectCount() {
    for (BoardCell& c : cells_) c.selectCount = 0;
}

int BoardModel::visitBow(int row, int col) {
    // A bomb that is itself falling or popping sets nothing off: it would clear the cells
    // around a place it is leaving and stay on the board.
    if (stateAt(row, col) != BlockStateIdle) return 0;
    int n = 0;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = col - 1; c <= col + 1; ++c) {
            if (!hasBlock(r, c) || stateAt(r, c) != BlockStateIdle) continue;
            ++cells_[index(r, c)].selectCount;
            ++n;
        }
    }
    return n;
}

int BoardModel::visitRgb(int row, int col) {
    BoardCell& rainbow = cells_[index(row, col)];
    const int previousMark = rainbow.selectCount;
    int best = BlockColorRed;
    int bestSize = -1;
    // The rainbow searches as each plain colour in turn.
    for (int c = BlockColorRed; c <= BlockColorPurple; ++c) {
        rainbow.color = static_cast<BlockColor>(c);
        int size = visitSameBlocksAtRow(row, col, rainbow.color, BlockStateIdle, 0);
        resetvisitFlags();
        if (size > bestSize) {  // strictly larger: on a tie the lower colour stays
            bestSize = size;
            best = c;
        }
    }
    resetSelectCount();
    rainbow.color = static_cast<BlockColor>(best);
    int mark;
    if (previousMark > 0) {
        rainbow.selectCount = 1;
        mark = 2;
    } else {
        mark = rainbow.selectCount + 1;
    }
    int n = visitSameBlocksAtRow(row, col, rainbow.color, BlockStateIdle, mark);
    rainbow.color = BlockColorRgb;
    return n;
}

int BoardModel::floodSize(int row, int col, BlockColor color) const {
    std::array<bool, kBoardCells> seen{};
    auto enter = [&](int r, int c) {
        const BoardCell& cell = cells_[index(r, c)];
        bool& once = seen[index(r, c)];
        if (cell.empty() || once) return false;
        once = true;
        return cell.state == BlockStateIdle && joins(cell.color, color);
    };
    return searchGroup(row, col, enter);
}

int BoardModel::groupSizeAt(int row, int col) const {
    const BlockColor color = colorAt(row, col);
    if (color == BlockColorNone || color == BlockColorBoom || stateAt(row, col) != BlockStateIdle) return 0;
    if (color != BlockColorRgb) return floodSize(row, col, color);
    int best = 0;
    for (int c = BlockColorRed; c <= BlockColorPurple; ++c) best = std::max(best, floodSize(row, col, static_cast<BlockColor>(c)));
    return best;
}

PerCellList<CellPos> BoardModel::markedCells() const {
    PerCellList<CellPos> cells;
    for (int col = 0; col < kBoardSize; ++col)
        for (int row = kBoardSize - 1; row >= 0; --row)
            if (hasBlock(row, col) && selectCountAt(row, col) != 0) cells.emplace_back(row, col);
    return cells;
}

bool BoardModel::isAnySolution() {
    // A search from a block finds more than itself exactly when the block rests and a
    // resting neighbour joins its colour (same colour or a rainbow), so a look at the four
    // neighbours replaces the search. The codes sit in a frame of empty cells so that the
    // look needs no bounds; the scan keeps the game's order (top row first) because the
    // first block with a group runs its search for the marks it leaves.
    constexpr int kStride = kBoardSize + 2;
    int code[kStride * kStride];
    std::fill(std::begin(code), std::end(code), -1);
    bool marked = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const BoardCell& cell = cells_[index(row, col)];
            if (!cell.empty() && cell.state == BlockStateIdle) code[(row + 1) * kStride + col + 1] = cell.color;
            marked |= cell.selectCount != 0;
        }
    }
    auto joinsCode = [](int next, int self) { return next == self || next == BlockColorRgb; };
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const int at = (row + 1) * kStride + col + 1;
            const int self = code[at];
            if (self < 0) continue;
            if (!joinsCode(code[at - 1], self) && !joinsCode(code[at + 1], self) && !joinsCode(code[at - kStride], self) &&
                !joinsCode(code[at + kStride], self))
                continue;
            // Without any mark on the board that search would change nothing.
            if (!marked) return true;
            const BoardCell& cell = cells_[index(row, col)];
            resetvisitFlags();
            visitSameBlocksAtRow(row, col, cell.color, BlockStateIdle, cell.selectCount);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- settle

bool BoardModel::isEmptyColumn(int col) const {
    for (int row = 0; row < kBoardSize; ++row)
        if (hasBlock(row, col)) return false;
    return true;
}

bool BoardModel::isMovingColumn(int col) const {
    for (int row = 0; row < kBoardSize; ++row)
        if (hasBlock(row, col) && stateAt(row, col) != BlockStateIdle) return true;
    return false;
}

bool BoardModel::isAllBlockCalmDown() const {
    if (anyBlockBusy()) return false;
    for (int col = kBoardSize - 2; col >= 0; --col)
        if (isEmptyColumn(col) && !isEmptyColumn(col + 1)) return false;
    return true;
}

PerCellList<BlockMove> BoardModel::checkBlanks() {
    PerCellList<BlockMove> moves;
    if (anyBlockBusy()) return moves;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int hole = 0; hole < kBoardSize; ++hole) {
            if (hasBlock(hole, col)) continue;
            int above = hole + 1;
            while (above < kBoardSize && !(hasBlock(above, col) && stateAt(above, col) == BlockStateIdle)) ++above;
            if (above >= kBoardSize) continue;
            setState(above, col, BlockStateMoving);
            moveBlock(above, col, hole, col);
            moves.push_back({above, col, hole, col});
        }
    }
    return moves;
}

PerCellList<BlockMove> BoardModel::fillEmptyColumns() {
    PerCellList<BlockMove> moves;
    for (int empty = 0; empty < kBoardSize; ++empty) {
        if (!isEmptyColumn(empty)) continue;
        for (int col = empty + 1; col < kBoardSize; ++col)
            if (isMovingColumn(col)) return moves;  // wait until nothing right of the gap moves
        int source = empty + 1;
        while (source < kBoardSize && isEmptyColumn(source)) ++source;
        if (source >= kBoardSize) continue;
        for (int row = 0; row < kBoardSize; ++row) {
            if (!hasBlock(row, source)) continue;
            setState(row, source, BlockStateMoving);
            moveBlock(row, source, row, empty);
            moves.push_back({row, source, row, empty});
        }
    }
    return moves;
}

// ---------------------------------------------------------------- scoring

int BoardModel::getBonus(int n, bool revived) {
    int bonus = revived ? 2500 - 25 * n * n : 2000 - 20 * n * n;
    return std::max(bonus, 0);
}

int BoardModel::getClearScore(int stage, bool actMode, bool oldClearScore, const std::vector<int>& configured) {
    if (actMode) return 999999999;
    if (stage >= 20) return 47500 + (oldClearScore ? 4000 : 3000) * (stage - 19);
    int i = std::max(stage, 0);
    if (i < static_cast<int>(configured.size())) return configured[static_cast<std::size_t>(i)];
    return kClearScores[i];
}

// ---------------------------------------------------------------- hammer, brush, hints

void BoardModel::smash(int row, int col) {
    BoardCell& cell = cells_[index(row, col)];
    cell.selectCount = 0;
    cell.state = BlockStateDestroying;
}

int BoardModel::getBlockValue(int row, int col) const {
    const BlockColor self = colorAt(row, col);
    const BlockColor above = colorAt(row + 1, col);
    if (self == BlockColorNone || above == BlockColorNone || !isPlainColor(above) || above == self) return 0;
    int count = 1;  // the block above itself
    const BlockColor others[3] = {colorAt(row - 1, col), colorAt(row, col - 1), colorAt(row, col + 1)};
    for (BlockColor c : others)
        if (c == above) ++count;
    return count;
}

CellPos BoardModel::suggestedTarget() const {
    // The top row is never suggested; ties keep the earlier block in scan order.
    CellPos best{-1, -1};
    int bestValue = 0;
    for (int row = 0; row < kBoardSize - 1; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (!hasBlock(row, col)) continue;
            const int value = getBlockValue(row, col);
            if (value > bestValue) {
                bestValue = value;
                best = {row, col};
            }
        }
    }
    return best.first >= 0 ? best : CellPos{0, 0};
}

CellPos BoardModel::markLargestGroup() {
    CellPos best{-1, -1};
    int bestSize = 0;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (!hasBlock(row, col)) continue;
            resetSelectCount();
            resetvisitFlags();
            const int size = visitSameBlocksAtRow(row, col, colorAt(row, col), BlockStateIdle, 1);
            if (size > bestSize) {
                bestSize = size;
                best = {row, col};
            }
        }
    }
    if (best.first < 0) return best;
    resetSelectCount();
    resetvisitFlags();
    visitSameBlocksAtRow(best.first, best.second, colorAt(best.first, best.second), BlockStateIdle, 1);
    return best;
}

// ---------------------------------------------------------------- shuffle

std::array<CellPos, kBoardCells> BoardModel::shuffleTargets(const Draw& draw) const {
    std::array<CellPos, kBoardCells> targets{};
    std::vector<CellPos> cells;
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col)
            if (hasBlock(row, col)) cells.emplace_back(row, col);
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i <= n - 2; ++i) {
        const int j = static_cast<int>(draw(static_cast<uint32_t>(n - 1 - i)));
        if (j != 0) std::swap(cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(i + j)]);
    }
    // The k-th occupied cell in row-major order goes to the cell taken from the back.
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (!hasBlock(row, col)) continue;
            targets[index(row, col)] = cells.back();
            cells.pop_back();
        }
    }
    return targets;
}
