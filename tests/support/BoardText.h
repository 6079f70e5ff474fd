// Boards written as text in the tests: R G B Y P for the colours, '*' bomb, '@' rainbow.
// The play-layer driver and the board model's tests read and print boards the same way.
#pragma once

#include "game/board/BoardTypes.h"

namespace boardtext {

// The colour a letter stands for; a lower-case letter is the same colour (the model's
// tests use it for a moving block). Anything else is no block.
inline BlockColor colorOf(char c) {
    switch (c) {
        case 'R': case 'r': return BlockColorRed;
        case 'G': case 'g': return BlockColorGreen;
        case 'B': case 'b': return BlockColorBlue;
        case 'Y': case 'y': return BlockColorYellow;
        case 'P': case 'p': return BlockColorPurple;
        case '*': return BlockColorBoom;
        case '@': return BlockColorRgb;
        default: return BlockColorNone;
    }
}

// The letter of a colour; `other` for anything that is not a block colour.
inline char letterOf(int color, char other) {
    switch (color) {
        case BlockColorRed: return 'R';
        case BlockColorGreen: return 'G';
        case BlockColorBlue: return 'B';
        case BlockColorYellow: return 'Y';
        case BlockColorPurple: return 'P';
        case BlockColorBoom: return '*';
        case BlockColorRgb: return '@';
        default: return other;
    }
}

}  // namespace boardtext
