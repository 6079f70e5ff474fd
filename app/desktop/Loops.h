// The two frame loops of the runner (internal to app/desktop). Both expect the engine to be
// set up and the first scene to be running; they return an exit code.
#pragma once

#include <SDL.h>

#include <functional>

#include "app/desktop/AppOptions.h"
#include "app/desktop/FrameDriver.h"

namespace engine {
class SdlRenderer;
}

namespace glimzo {

// Steps frames as fast as possible with dt = 1/60 s; draws only frames that are saved.
// With `awaitNetwork` each frame first waits for the HTTP requests in flight, so their
// replies are delivered in the frame after the one that sent them.
int runHeadlessLoop(FrameDriver& driver, bool awaitNetwork = false);

// Runs the window until it is closed, the game ends or the frame limit is reached.
// F11 and Alt+Enter switch the window to fullscreen and back.
int runWindowLoop(engine::SdlRenderer& window, FrameDriver& driver);

// True for the key events of F11 and Alt+Enter, which belong to the window.
bool isFullscreenToggle(const SDL_Event& ev);

// What the game does when its window is minimised and restored: the application object's
// background and foreground hooks. While they are set they replace the loop's own stop and
// start of the frames; the loop still pauses and resumes the sound around them. The
// session's end (window closed, SIGTERM, a scripted quit) runs `endSession` once, after
// the last frame.
struct BackgroundHooks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> endSession;
};
void setBackgroundHooks(BackgroundHooks hooks);
const BackgroundHooks& backgroundHooks();

// The window loop's switch between shown and hidden: pauses the frames (through the hooks)
// and the sound, and closes the sound device while hidden, since SDL's audio thread would
// otherwise go on waking every buffer to play silence; coming back opens it again and
// resumes what was playing, from where it was.
class BackgroundSwitch {
public:
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

private:
    bool background_ = false;
    bool musicWasPlaying_ = false;
};

// SIGTERM and SIGINT end the run at the next frame like closing the window does.
void catchTerminationSignals();
void restoreTerminationSignals();
bool terminationRequested();
// Clears a caught signal (tests run several sessions in one process).
void clearTerminationRequest();

}  // namespace glimzo
