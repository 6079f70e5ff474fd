// The layout of the game's icon, shared by the installed icons (glimzo-icons) and the
// window's own icon, so the two always show the same picture: a 3 x 3 corner of a board,
// one group of a colour on top.
#pragma once

namespace glimzo {

// Which block picture ("Images/<name>.png") sits in each cell, from the top-left.
inline constexpr const char* kIconCells[9] = {"block_blue",   "block_red",    "block_red",  //
                                              "block_green",  "block_yellow", "block_red",  //
                                              "block_purple", "block_green",  "block_blue"};

}  // namespace glimzo
