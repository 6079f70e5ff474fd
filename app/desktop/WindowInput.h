// Turns SDL's mouse and keyboard events into the engine's input: the left mouse button is
// one finger (press = touch began, motion while pressed = moved, release = ended), Escape
// and Backspace are the back key, F1 and M the menu key.
#pragma once

#include <SDL.h>

#include "engine/input/KeyCode.h"
#include "engine/render/DesignMapping.h"

namespace engine {
class EventDispatcher;
class SdlRenderer;
}  // namespace engine

namespace glimzo {

// The engine key for an SDL key; KeyCode::None for keys the game does not use.
engine::KeyCode keyCodeFromSdl(SDL_Keycode key);

// Keeps the state of the mouse finger between events.
class WindowInput {
public:
    // Handles one event with the window's mapping from window coordinates to design
    // units; returns true when it was an input event it used.
    bool handle(const SDL_Event& ev, const engine::DesignMapping& windowMapping, engine::EventDispatcher& dispatcher);
    // Same, taking the mapping from the window's current size.
    bool handle(const SDL_Event& ev, const engine::SdlRenderer& window, engine::EventDispatcher& dispatcher);

    bool fingerDown() const { return down_; }

private:
    bool down_ = false;
};

}  // namespace glimzo
