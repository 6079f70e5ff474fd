// The desktop loop: SDL events become the engine's touches and keys (the mouse is one
// finger), minimising the window sends the game to the background (frames stop, the sound
// device closes), and frames are paced at 60 per second. Between frames the loop sleeps
// in SDL_WaitEventTimeout until the next frame is due or input arrives; a frame whose
// picture did not change presents nothing (the Director draws only what changed), so a
// game at rest costs its logic alone.
#include <SDL.h>

#include <csignal>

#include "app/desktop/Loops.h"
#include "app/desktop/Runner.h"
#include "app/desktop/WindowInput.h"
#include "app/desktop/WindowPlacement.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SdlRenderer.h"

namespace glimzo {

namespace {

BackgroundHooks& hookSlot() {
    static BackgroundHooks hooks;
    return hooks;
}

}  // namespace

void BackgroundSwitch::enterBackground() {
    if (background_) return;
    background_ = true;
    if (hookSlot().enterBackground) {
        hookSlot().enterBackground();
    } else {
        engine::Director::getInstance()->stopAnimation();
    }
    auto* audio = engine::AudioEngine::getInstance();
    musicWasPlaying_ = audio->isBackgroundMusicPlaying();
    audio->pauseAllEffects();
    if (musicWasPlaying_) audio->pauseBackgroundMusic();
    audio->suspendOutput();
    engine::logTagged(engine::LogLevel::Info, "runner", "window hidden: paused");
}

void BackgroundSwitch::enterForeground() {
    if (!background_) return;
    background_ = false;
    auto* audio = engine::AudioEngine::getInstance();
    // A device that does not open again leaves the sound off until the next return.
    audio->resumeOutput();
    audio->resumeAllEffects();
    if (musicWasPlaying_) audio->resumeBackgroundMusic();
    if (hookSlot().enterForeground) {
        hookSlot().enterForeground();
    } else {
        engine::Director::getInstance()->startAnimation();
    }
    engine::logTagged(engine::LogLevel::Info, "runner", "window shown: resumed");
}

bool isFullscreenToggle(const SDL_Event& ev) {
    if (ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP) return false;
    const SDL_Keycode key = ev.key.keysym.sym;
    if (key == SDLK_F11) return true;
    // Alt+Enter is the window's, not the game's Enter.
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT) != 0;
}

namespace {
volatile std::sig_atomic_t s_termination = 0;
extern "C" void onTerminationSignal(int) { s_termination = 1; }
}  // namespace

void catchTerminationSignals() {
    std::signal(SIGTERM, onTerminationSignal);
    std::signal(SIGINT, onTerminationSignal);
}

void restoreTerminationSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

bool terminationRequested() { return s_termination != 0; }

void clearTerminationRequest() { s_termination = 0; }

void setBackgroundHooks(BackgroundHooks hooks) { hookSlot() = std::move(hooks); }

const BackgroundHooks& backgroundHooks() { return hookSlot(); }

namespace {
// How long a hidden window sleeps at most before it looks at the termination flag again;
// SDL keeps waiting through the signal that sets it.
constexpr Uint32 kHiddenWaitMs = 250;
}  // namespace

int runWindowLoop(engine::SdlRenderer& window, FrameDriver& driver) {
    auto* director = engine::Director::getInstance();
    auto* dispatcher = director->getEventDispatcher();
    WindowInput input;
    BackgroundSwitch background;
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = ticksPerSecond / 60;
    // Frame pacing only; the game's notion of time is engine::Clock and the frame count.
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    int code = kExitOk;
    bool running = true;
    bool shown = false;
    while (running && driver.wantsMoreFrames()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) {
                // The window closed or the desktop session ends.
                engine::logTagged(engine::LogLevel::Info, "runner", "window closed");
                driver.endSession();
                running = false;
            } else if (ev.type == SDL_RENDER_TARGETS_RESET || ev.type == SDL_RENDER_DEVICE_RESET) {
                window.forgetKeptFrame();
            } else if (ev.type == SDL_WINDOWEVENT) {
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: background.enterBackground(); break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        // X11 reports a hide while the new window is being mapped.
                        if (shown) background.enterBackground();
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        shown = true;
                        background.enterForeground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: background.enterForeground(); break;
                    // Uncovered: the picture is unchanged, only the screen lost it.
                    case SDL_WINDOWEVENT_EXPOSED: window.presentKeptFrame(); break;
                    default: break;
                }
            } else if (isFullscreenToggle(ev)) {
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                    // The window manager keeps a resized window in the game's shape, which
                    // would also hold a fullscreen one to it.
                    const bool entering = !window.isFullscreen();
                    if (entering) liftDesignAspect(window);
                    window.toggleFullscreen();
                    if (!entering || !window.isFullscreen()) keepDesignAspect(window, window.designSize());
                }
            } else {
                input.handle(ev, window, *dispatcher);
            }
        }
        if (terminationRequested()) driver.endSession();
        if (!running || driver.sessionEnded()) break;
        if (background.inBackground()) {
            // No frames and no sound while hidden: sleep until the window comes back.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(kHiddenWaitMs));
            nextFrame = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < nextFrame) {
            // Not due yet: sleep until it is, or until input comes (handled at once, and
            // seen by the game in the frame that is due next).
            const Uint64 waitMs = ((nextFrame - now) * 1000 + ticksPerSecond - 1) / ticksPerSecond;
            SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs));
            continue;
        }
        if (now - nextFrame > ticksPerSecond / 4) {
            nextFrame = now;  // fell far behind (debugger, slow machine): do not race to catch up
        }
        driver.injectInput(*dispatcher);
        if (!driver.wantsMoreFrames()) break;
        director->mainLoop();
        if (!driver.finishFrame(window)) code = kExitFailure;
        if (director->isEnded()) break;
        // With vsync a present already waited; frames that present nothing wait above.
        nextFrame += frameTicks;
    }
    return code;
}

}  // namespace glimzo
