#include <cstdlib>
#include <cstring>

#include "app/desktop/Loops.h"

#include "app/desktop/Runner.h"
#include "engine/base/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/ParticleSystem.h"

namespace glimzo {

namespace {
// GLIMZO_DRAW_EVERY_FRAME=1 draws every frame as a window would, so that screenshots show
// frames redrawn in part on top of their predecessors (the equality check of partial
// redraws against whole ones, GLIMZO_FULL_REDRAW=1).
bool drawEveryFrame() {
    const char* every = std::getenv("GLIMZO_DRAW_EVERY_FRAME");
    return every && std::strcmp(every, "1") == 0;
}
}  // namespace

int runHeadlessLoop(FrameDriver& driver, bool awaitNetwork) {
    auto* director = engine::Director::getInstance();
    const bool everyFrame = drawEveryFrame();
    // Most frames here are never drawn: particles age every frame (their count is part of
    // the game's state) but move only when a screenshot draws them, unless every frame is.
    struct DeferParticleMotion {
        DeferParticleMotion() { engine::ParticleSystem::setMotionDeferred(!drawEveryFrame()); }
        ~DeferParticleMotion() { engine::ParticleSystem::setMotionDeferred(false); }
    } deferParticleMotion;
    int code = kExitOk;
    while (driver.wantsMoreFrames()) {
        if (terminationRequested()) {
            driver.endSession();
            break;
        }
        driver.injectInput(*director->getEventDispatcher());
        if (!driver.wantsMoreFrames()) break;
        // Drawing is the expensive part and changes nothing: only frames that are saved
        // get their pixels.
        if (awaitNetwork) {
            // A server that never answers holds a frame no longer than the wait allows.
            engine::HttpClient::getInstance()->waitUntilNoneInFlight(10000);
        }
        director->stepFrame(everyFrame || driver.screenshotDue());
        if (!driver.finishFrame(*director->getRenderer())) code = kExitFailure;
        if (director->isEnded()) break;
    }
    return code;
}

}  // namespace glimzo
