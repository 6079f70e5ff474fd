/*
 * Does the work around a frame from one counter, frame_, and two cursors, nextEvent_ and
 * nextShot_, that walk lists sorted by frame. A loop calls injectInput, asks wantsMoreFrames again
 * because a script may have quit, steps the frame and then calls finishFrame, which alone moves
 * the counter. The cursors only go forward, so an event or screenshot is handled at most once.
 */
#include "app/desktop/FrameDriver.h"

#include <algorithm>

#include "app/desktop/Runner.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace glimzo {

namespace {
// Scripted and mouse input both act as the first finger.
constexpr int kTouchId = 0;
}  // namespace

FrameDriver::FrameDriver(const AppOptions& options, InputScript script, TraceWriter* trace)
    : events_(std::move(script.events)),
      shots_(options.screenshots),
      limit_(options.frames),
      trace_(trace),
      windowed_(!options.headless) {
    // The cursor stops at the first later frame, so an unsorted request could hold back the ones
    // behind it.
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.frame < b.frame; });
    if (trace_) trace_->setFrame(frame_);
}

// A limit of 3 runs frames 0, 1 and 2; a limit of 0 runs none.
bool FrameDriver::wantsMoreFrames() const { return !quit_ && (!limit_ || frame_ < *limit_); }

void FrameDriver::injectInput(engine::EventDispatcher& dispatcher) {
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame_) {
        const ScriptEvent& ev = events_[nextEvent_++];
        switch (ev.kind) {
            case ScriptEvent::Kind::Tap: dispatcher.dispatchTouchBegan(kTouchId, ev.pos); break;
            case ScriptEvent::Kind::Drag: dispatcher.dispatchTouchMoved(kTouchId, ev.pos); break;
            case ScriptEvent::Kind::Release: dispatcher.dispatchTouchEnded(kTouchId, ev.pos); break;
            case ScriptEvent::Kind::KeyBack:
                dispatcher.dispatchKeyPressed(engine::KeyCode::Back);
                dispatcher.dispatchKeyReleased(engine::KeyCode::Back);
                break;
            case ScriptEvent::Kind::KeyMenu:
                dispatcher.dispatchKeyPressed(engine::KeyCode::Menu);
                dispatcher.dispatchKeyReleased(engine::KeyCode::Menu);
                break;
            case ScriptEvent::Kind::Quit:
                engine::logTagged(engine::LogLevel::Info, "runner", "scripted quit at frame %ld", frame_);
                endSession();
                // Events behind the quit stay uninjected, even those of the same frame.
                return;
        }
    }
}

bool FrameDriver::screenshotDue() const { return nextShot_ < shots_.size() && shots_[nextShot_].frame == frame_; }

bool FrameDriver::finishFrame(engine::Renderer& renderer) {
    bool ok = true;
    // Several files may ask for the same frame, and a failed one doesn't stop the rest; error_
    // then keeps the last failure.
    while (nextShot_ < shots_.size() && shots_[nextShot_].frame <= frame_) {
        const ScreenshotRequest& shot = shots_[nextShot_++];
        if (renderer.saveScreenshot(shot.file)) {
            engine::logTagged(engine::LogLevel::Info, "runner", "frame %ld written to %s", frame_, shot.file.c_str());
        } else {
            error_ = "cannot write the screenshot of frame " + std::to_string(shot.frame) + " to " + shot.file;
            ok = false;
        }
    }
    if (frame_ == 0 && windowed_)
        engine::logTagged(engine::LogLevel::Info, "runner", "first frame presented %.1f ms after start",
                          millisecondsSinceStart());
    if (engine::Clock::isFixed()) engine::Clock::advance(1.0 / 60.0);
    // Moves only after the screenshots, which are matched against the frame just drawn.
    ++frame_;
    if (trace_) trace_->setFrame(frame_);
    return ok;
}

// A screenshot that failed to write is not listed, as the cursor has passed it; error() reports
// it.
std::vector<ScreenshotRequest> FrameDriver::pendingScreenshots() const {
    return {shots_.begin() + static_cast<long>(nextShot_), shots_.end()};
}

}  // namespace glimzo
