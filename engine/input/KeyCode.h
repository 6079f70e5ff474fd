// Keys the game listens to. The backends map Escape and Backspace to Back (the phone's
// back key), F1 and M to Menu, and H, S and B to the letters the play screen's props use.
#pragma once

namespace engine {

enum class KeyCode {
    None,
    Back,
    Menu,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    Tab,
    BackTab,  // Shift+Tab
    H,
    S,
    B,
    Other,
};

const char* keyCodeName(KeyCode code);

}  // namespace engine
