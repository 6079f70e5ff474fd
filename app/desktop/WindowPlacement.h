// Where the desktop window opens: the size and position the player left it at when they
// still fit a display, else the largest window of the game's shape on the display's usable
// area. The settings keys for it are the desktop program's own, not the game's.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class SdlRenderer;
}

namespace glimzo {

namespace windowkeys {
inline constexpr const char* kWindowX = "window_x";  // int, screen coordinates
inline constexpr const char* kWindowY = "window_y";  // int
inline constexpr const char* kWindowW = "window_w";  // int, 0 = never saved
inline constexpr const char* kWindowH = "window_h";  // int
}  // namespace windowkeys

// A window smaller than this is not worth restoring: it was a mistake or a test.
inline constexpr int kMinRestoredWindowSide = 120;

// The first window's bounds. usable holds each display's usable area (the first is where
// a new window goes); saved is the remembered window. A saved window is used when it lies
// inside one of the usable areas; otherwise the largest design-shaped window of the first
// area, centred in it.
SDL_Rect chooseWindowBounds(const engine::Size& design, const std::vector<SDL_Rect>& usable,
                            const std::optional<SDL_Rect>& saved);

// The window manager's frame around the drawable area, in screen pixels.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// A first window chosen for `area` that, with its frame, would leave the area (a title bar
// pushes the bottom edge off a short screen): the largest design-shaped window whose frame
// fits, centred with the frame inside the area. A window that fits is returned as it is.
SDL_Rect fitFramedWindow(const engine::Size& design, const SDL_Rect& window, const WindowFrame& frame,
                         const SDL_Rect& area);

// Once the window exists and its frame is known: shrinks and moves a first window (not a
// restored or an explicitly sized one) so that its frame stays on the display it opened on.
void keepFrameOnDisplay(engine::SdlRenderer& window, const engine::Size& design);

// The usable area of every display SDL knows (initialises SDL's video); empty without one.
std::vector<SDL_Rect> usableDisplayAreas();

// The remembered window from the settings, if one was stored.
std::optional<SDL_Rect> loadWindowBounds();
// Stores the window's windowed bounds (the ones before fullscreen) in the settings.
void saveWindowBounds(const engine::SdlRenderer& window);

// Gives the window the program's icon, drawn from the game's block pictures like the
// installed icon; silently keeps SDL's default when the pictures are missing.
void setGameIcon(engine::SdlRenderer& window);

}  // namespace glimzo
