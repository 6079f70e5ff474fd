/*
 * Translates SDL mouse and keyboard events into touches and key presses on the engine's
 * dispatcher. The overload that takes a renderer builds a mapping from the window's current size
 * and passes the event to the overload that does the work. One flag, down_, links a press to its
 * moves and its release, so the same WindowInput object must see every event of a run in order.
 * Keys carry no state: each event is translated on its own.
 */
#include "app/desktop/WindowInput.h"

#include "engine/input/EventDispatcher.h"
#include "engine/render/SdlRenderer.h"

namespace glimzo {

namespace {
constexpr int kMouseTouchId = 0;
}

// SDL keycodes follow the keyboard layout, so the letters match what is printed on the key, not
// its position. BackTab never comes from here, since the shift state is not passed in.
engine::KeyCode keyCodeFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return engine::KeyCode::Back;
        case SDLK_F1:
        case SDLK_m:
        case SDLK_MENU: return engine::KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return engine::KeyCode::Enter;
        case SDLK_SPACE: return engine::KeyCode::Space;
        case SDLK_LEFT: return engine::KeyCode::Left;
        case SDLK_RIGHT: return engine::KeyCode::Right;
        case SDLK_UP: return engine::KeyCode::Up;
        case SDLK_DOWN: return engine::KeyCode::Down;
        case SDLK_TAB: return engine::KeyCode::Tab;
        case SDLK_h: return engine::KeyCode::H;
        case SDLK_s: return engine::KeyCode::S;
        case SDLK_b: return engine::KeyCode::B;
        default: return engine::KeyCode::None;
    }
}

// A false return means nothing was dispatched and down_ is unchanged.
bool WindowInput::handle(const SDL_Event& ev, const engine::DesignMapping& map, engine::EventDispatcher& dispatcher) {
    auto at = [&](int x, int y) { return map.toDesign(engine::Vec2(static_cast<float>(x), static_cast<float>(y))); };
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT || down_) return false;
            // The bars around the picture are not part of the game.
            if (!map.coversPixel(engine::Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))))
                return false;
            // Set before the dispatch, so fingerDown() is already true while the touch handlers
            // run.
            down_ = true;
            dispatcher.dispatchTouchBegan(kMouseTouchId, at(ev.button.x, ev.button.y));
            return true;
        case SDL_MOUSEMOTION:
            // No check for the bars here or on release: a drag that began on the picture goes on
            // over them and still gets its end.
            if (!down_) return false;
            dispatcher.dispatchTouchMoved(kMouseTouchId, at(ev.motion.x, ev.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || !down_) return false;
            down_ = false;
            dispatcher.dispatchTouchEnded(kMouseTouchId, at(ev.button.x, ev.button.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            engine::KeyCode key = keyCodeFromSdl(ev.key.keysym.sym);
            if (key == engine::KeyCode::Tab && (ev.key.keysym.mod & KMOD_SHIFT) != 0) key = engine::KeyCode::BackTab;
            // Held keys repeat on the desktop; a phone key sends one press.
            if (key == engine::KeyCode::None || ev.key.repeat) return false;
            if (ev.type == SDL_KEYDOWN) dispatcher.dispatchKeyPressed(key);
            else dispatcher.dispatchKeyReleased(key);
            return true;
        }
        default: return false;
    }
}

bool WindowInput::handle(const SDL_Event& ev, const engine::SdlRenderer& window, engine::EventDispatcher& dispatcher) {
    int w = 0, h = 0;
    // Mouse events use window coordinates, which on a high-density display differ from pixels, so
    // the window size is asked for and not the drawable's. Asking per event makes a resize count
    // at once.
    if (window.window()) SDL_GetWindowSize(window.window(), &w, &h);
    engine::DesignMapping map{window.designSize(), engine::Size(static_cast<float>(w), static_cast<float>(h))};
    return handle(ev, map, dispatcher);
}

}  // namespace glimzo
