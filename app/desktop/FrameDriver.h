// What happens around every frame, the same in the window and headless: scripted input
// injected before the frame, screenshots taken after it, the fixed clock advanced, the
// trace stamped with the frame number and the frame limit checked.
#pragma once

#include <string>
#include <vector>

#include "app/desktop/AppOptions.h"
#include "app/desktop/InputScript.h"
#include "app/desktop/Trace.h"

namespace engine {
class EventDispatcher;
class Renderer;
}  // namespace engine

namespace glimzo {

// Counts frames from 0 and applies the options' per-frame duties.
class FrameDriver {
public:
    FrameDriver(const AppOptions& options, InputScript script, TraceWriter* trace);

    long frame() const { return frame_; }
    // False once the frame limit is reached or a scripted quit came.
    bool wantsMoreFrames() const;
    // Injects the script's events of the current frame; a `quit` ends the run before
    // the frame is stepped.
    void injectInput(engine::EventDispatcher& dispatcher);
    // True when a screenshot is due after the current frame (it must be drawn).
    bool screenshotDue() const;
    // After the frame: writes its screenshots, advances the fixed clock by 1/60 s and
    // moves to the next frame. False when a screenshot could not be written.
    bool finishFrame(engine::Renderer& renderer);

    // The session ends now (window closed, SIGTERM, scripted quit): no more frames.
    void endSession() { quit_ = true; sessionEnded_ = true; }
    bool sessionEnded() const { return sessionEnded_; }

    // Screenshots that were never taken because the run ended first.
    std::vector<ScreenshotRequest> pendingScreenshots() const;
    const std::string& error() const { return error_; }

private:
    std::vector<ScriptEvent> events_;
    size_t nextEvent_ = 0;
    std::vector<ScreenshotRequest> shots_;  // sorted by frame
    size_t nextShot_ = 0;
    std::optional<long> limit_;
    TraceWriter* trace_;
    bool windowed_ = false;  // every window frame is drawn and presented
    long frame_ = 0;
    bool quit_ = false;
    bool sessionEnded_ = false;
    std::string error_;
};

}  // namespace glimzo
