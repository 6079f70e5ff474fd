// Keys the game listens to. The backends map Escape and Backspace to Back (the phone's
// back key) and F1 and M to Menu.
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
    Other,
};

const char* keyCodeName(KeyCode code);

}  // namespace engine
