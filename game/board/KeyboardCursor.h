// The keyboard's place on the board: the cell that Enter and Space tap. Engine-free; the
// play layer draws it and hides it when a touch comes in.
#pragma once

#include "game/board/BoardModel.h"
#include "game/board/BoardTypes.h"

// Lets a desktop player without a mouse point at a cell; shown only while keys are in use.
class KeyboardCursor {
public:
    bool isShown() const { return shown_; }
    CellPos cell() const { return cell_; }
    // A hidden cursor comes back on the largest group, where a keyboard player most likely
    // wants to start; a shown one stays where it is.
    void show(const BoardModel& board) {
        if (!shown_) cell_ = largestGroup(board);
        shown_ = true;
    }
    void hide() { shown_ = false; }
    // One cell in a direction, never off the board.
    void move(int dRow, int dCol);
    // The cell whose tap takes the most blocks: the first from the bottom row up, each row
    // from the left, on a tie; (0, 0) when no tap takes anything.
    static CellPos largestGroup(const BoardModel& board);

private:
    CellPos cell_{0, 0};
    bool shown_ = false;
};
