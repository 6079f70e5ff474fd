#include "app/desktop/Loops.h"

#include "app/desktop/Runner.h"
#include "engine/base/Director.h"
#include "engine/scene/ParticleSystem.h"

namespace glimzo {

int runHeadlessLoop(FrameDriver& driver) {
    auto* director = engine::Director::getInstance();
    // Most frames here are never drawn: particles age every frame (their count is part of
    // the game's state) but move only when a screenshot draws them.
    struct DeferParticleMotion {
        DeferParticleMotion() { engine::ParticleSystem::setMotionDeferred(true); }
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
        director->stepFrame(driver.screenshotDue());
        if (!driver.finishFrame(*director->getRenderer())) code = kExitFailure;
        if (director->isEnded()) break;
    }
    return code;
}

}  // namespace glimzo
