// Plain values shared by everything that touches the board: block colours and states and
// the size of the grid. Kept apart from Block.h so that headers can name them without
// pulling in the sprite class.
#pragma once

// The colour of a block. 5 is not a colour (no image); random fills use 0 to 4.
enum BlockColor : int {
    BlockColorRed = 0,
    BlockColorGreen = 1,
    BlockColorBlue = 2,
    BlockColorYellow = 3,
    BlockColorPurple = 4,
    BlockColorNone = 5,
    BlockColorBoom = 6,
    BlockColorRgb = 7,
};

// What a block is doing: resting in its cell, waiting to pop, or travelling to its cell.
enum BlockState : int {
    BlockStateIdle = 0,
    BlockStateDestroying = 1,
    BlockStateMoving = 2,
};

// The board is kBoardSize x kBoardSize cells, index row * kBoardSize + col, row 0 at the bottom.
inline constexpr int kBoardSize = 10;
inline constexpr int kBoardCells = kBoardSize * kBoardSize;
// y of the board's bottom edge on the 640 x 960 design.
inline constexpr float kBoardBottom = 92.f;
