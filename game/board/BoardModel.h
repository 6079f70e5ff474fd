// BoardModel: the rules of the 10 x 10 board as plain data, with no picture, node or clock.
// Groups and their marks, the move test, the plan of a settle, the points of a removal, the
// shuffle's reordering and what the hammer and the brush do to a cell. The play layer keeps
// one sprite per cell as the view of this model; the built-in player, the benchmarks and the
// rule tests use the model alone. Depends on BoardTypes.h and the standard library only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/board/BoardTypes.h"

// One cell of the board: its block's colour (BlockColorNone when empty), what the block is
// doing, the group mark of the selection and the scratch flag of a running search.
struct BoardCell {
    BlockColor color = BlockColorNone;
    BlockState state = BlockStateIdle;
    int selectCount = 0;
    bool visited = false;
    bool empty() const { return color == BlockColorNone; }
};

// A block that travels from one cell to another during a settle.
struct BlockMove {
    int fromRow = 0;
    int fromCol = 0;
    int toRow = 0;
    int toCol = 0;
    bool operator==(const BlockMove&) const = default;
};

// Row and column of a cell; row -1 means no cell.
using CellPos = std::pair<int, int>;

// At most one entry per cell, held in place: the marks of a tap and the plans of a settle
// are made inside frames and need no heap. Reads like a vector and compares with one.
template <class T>
class PerCellList {
public:
    // Never more than one per cell: a mark is a cell, and a settle moves each block once.
    void push_back(const T& item) { items_[size_++] = item; }
    template <class... Args>
    void emplace_back(Args&&... args) {
        items_[size_++] = T(std::forward<Args>(args)...);
    }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    friend bool operator==(const PerCellList& a, const std::vector<T>& b) {
        return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const PerCellList& a, const PerCellList& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::array<T, kBoardCells> items_{};
    std::size_t size_ = 0;
};

// The board's rules on the grid of colour codes, so that they run and are tested without
// a Director and the sprites only show what the model decides.
class BoardModel {
public:
    static bool inside(int row, int col) { return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize; }
    static int indexOf(int row, int col) { return row * kBoardSize + col; }
    static bool isPlainColor(int color) { return color >= BlockColorRed && color <= BlockColorPurple; }

    // ------------------------------------------------------------ cells
    bool hasBlock(int row, int col) const { return inside(row, col) && !cells_[index(row, col)].empty(); }
    // BlockColorNone for an empty cell or one outside the board.
    BlockColor colorAt(int row, int col) const { return inside(row, col) ? cells_[index(row, col)].color : BlockColorNone; }
    BlockState stateAt(int row, int col) const { return inside(row, col) ? cells_[index(row, col)].state : BlockStateIdle; }
    int selectCountAt(int row, int col) const { return inside(row, col) ? cells_[index(row, col)].selectCount : 0; }
    const BoardCell& cellAt(int row, int col) const { return cells_[index(row, col)]; }
    // A new block, resting and unmarked.
    void place(int row, int col, BlockColor color);
    void setCell(int row, int col, const BoardCell& cell) { cells_[index(row, col)] = cell; }
    void remove(int row, int col) { cells_[index(row, col)] = BoardCell{}; }
    // The block and its state and mark go to the other cell; the first is left empty.
    void moveBlock(int fromRow, int fromCol, int toRow, int toCol);
    void setState(int row, int col, BlockState state) { cells_[index(row, col)].state = state; }
    void setSelectCount(int row, int col, int mark) { cells_[index(row, col)].selectCount = mark; }
    void clear();
    int numberOfBlocks() const;
    bool anyBlockBusy() const;

    // ------------------------------------------------------------ groups and marks
    // Marks with `mark` every block of `state` that joins `color` (a rainbow joins any
    // colour) and hangs together with the cell; returns how many. Each cell is examined once
    // per search: the visited flags must be reset before the next one.
    int visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark);
    void resetvisitFlags();
    void resetSelectCount();
    // The bomb's 3 x 3 square: one more mark on every resting block in it; a bomb that is
    // not resting itself takes nothing.
    int visitBow(int row, int col);
    // The rainbow takes the largest group of a plain colour it touches (the lower colour
    // on a tie) and marks it as a tap would.
    int visitRgb(int row, int col);
    // How many blocks a tap on the cell would take as a group, leaving the marks alone:
    // a rainbow counts with its best colour, a bomb and a busy block count 0.
    int groupSizeAt(int row, int col) const;
    // Cells with a mark, in the order their blocks pop: column by column from the left,
    // each column from the top.
    PerCellList<CellPos> markedCells() const;
    // Whether any resting block has a resting neighbour it groups with (a lone bomb is no
    // move). Leaves the marks as a search from the first such block in the game's scan order.
    bool isAnySolution();

    // ------------------------------------------------------------ settle
    bool isEmptyColumn(int col) const;
    bool isMovingColumn(int col) const;
    bool isAllBlockCalmDown() const;
    // The fall: once nothing is busy, every hole takes the nearest resting block above it,
    // which starts moving. Returns the moves in the order they were planned (column by
    // column from the left, each from the bottom); nothing while any block is busy.
    PerCellList<BlockMove> checkBlanks();
    // Column closing: a column right of an empty one moves over while nothing right of the
    // gap is busy. Returns the moves in order (gap by gap from the left, each column from
    // the bottom); the moved blocks start moving.
    PerCellList<BlockMove> fillEmptyColumns();

    // ------------------------------------------------------------ scoring
    // A group of n is worth 5 n n; the i-th pop of it (0-based) pays the difference.
    static long getScore(long n) { return 5 * n * n; }
    static long popPoints(int i, int k) { return (getScore(i + 1) - getScore(i)) * k; }
    // Only the activity mode multiplies, and only groups of 14 and more.
    static bool isMultiplied(bool actMode, int k, int n) { return actMode && k > 1 && n > 13; }
    // The multiplier K of big groups from the stored activity level (0 counts as 1).
    static int paramK(int storedLevel) { return storedLevel == 0 ? 1 : storedLevel; }
    // The clearing bonus for n blocks left (a revived stage pays on its own scale).
    static int getBonus(int n, bool revived);
    // The target of a stage: the configured table when it has the stage, else the built-in
    // one, then a fixed step after stage 20; the activity mode has no target.
    static int getClearScore(int stage, bool actMode, bool oldClearScore, const std::vector<int>& configured);

    // ------------------------------------------------------------ hammer, brush, hints
    // What the hammer's smash does to a cell: its block waits to pop, unmarked.
    void smash(int row, int col);
    // The brush: the cell gets a new resting block of the colour.
    void repaint(int row, int col, BlockColor color) { place(row, col, color); }
    // How many neighbours the block above the cell would group with if it came down here.
    int getBlockValue(int row, int col) const;
    // The cell the hammer and the brush start on: the best value below the top row, the
    // first in scan order on a tie; (0, 0) when no cell has value.
    CellPos suggestedTarget() const;
    // The idle hint: finds the largest group, searching from every block from the top row
    // down (its own colour; the first found on a tie), and leaves only that group marked 1.
    // Returns its starting cell, row -1 on an empty board.
    CellPos markLargestGroup();

    // ------------------------------------------------------------ shuffle
    // A uniform draw from 0 to m inclusive (the shared random source).
    using Draw = std::function<uint32_t(uint32_t)>;
    // Where each occupied cell's block goes (indexed by cell; unused for empty cells): the
    // occupied cells are reordered by n-1 draws and handed out from the back, in row-major
    // order. No draw for fewer than two blocks.
    std::array<CellPos, kBoardCells> shuffleTargets(const Draw& draw) const;

private:
    // The size of a search for resting blocks from the cell as `color`, with visited flags
    // of its own and no marks.
    int floodSize(int row, int col, BlockColor color) const;
    static std::size_t index(int row, int col) { return static_cast<std::size_t>(indexOf(row, col)); }
    std::array<BoardCell, kBoardCells> cells_{};
};
