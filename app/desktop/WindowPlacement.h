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
// The top-left corner of the window's frame (title bar and borders included), in screen
// coordinates: where a window manager puts a new window asked for at that position. The
// size is the inside's, the picture's.
inline constexpr const char* kWindowX = "window_x";  // int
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

// A restored window whose frame was saved at saved.x, saved.y with an inside of saved.w x
// saved.h: the inside's bounds that put the frame back there, moved (never resized) into
// the area when the frame would leave it; a frame larger than the area is refitted as by
// fitFramedWindow.
SDL_Rect placeRestoredWindow(const engine::Size& design, const SDL_Rect& saved, const WindowFrame& frame,
                             const SDL_Rect& area);

// Once the window exists and its frame is known, keeps the whole frame on the usable area
// of the display it opened on. A first window (savedFrame empty) is shrunk and centred as
// fitFramedWindow says; a restored one (savedFrame: its saved bounds) is put back where
// its frame was, whichever way the window manager read the position it was created at.
void keepFrameOnDisplay(engine::SdlRenderer& window, const engine::Size& design,
                        const std::optional<SDL_Rect>& savedFrame = std::nullopt);

// Asks the window manager to keep the inside of the window in the design's shape while the
// player resizes it (an aspect hint; X11 only, elsewhere the picture gets bars).
void keepDesignAspect(engine::SdlRenderer& window, const engine::Size& design);
// Lets the window take the whole display (before it goes fullscreen); keepDesignAspect
// brings the shape back when it leaves.
void liftDesignAspect(engine::SdlRenderer& window);

// The usable area of every display SDL knows (initialises SDL's video); empty without one.
std::vector<SDL_Rect> usableDisplayAreas();

// The remembered window from the settings, if one was stored.
std::optional<SDL_Rect> loadWindowBounds();
// Stores the window's windowed bounds (the ones before fullscreen) in the settings: its
// frame's top-left corner and its inside's size.
void saveWindowBounds(const engine::SdlRenderer& window);

// Gives the window the program's icon, drawn from the game's block pictures like the
// installed icon; silently keeps SDL's default when the pictures are missing.
void setGameIcon(engine::SdlRenderer& window);

}  // namespace glimzo
