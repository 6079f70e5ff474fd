#include "app/desktop/Loops.h"

#include "app/desktop/Runner.h"
#include "engine/base/Director.h"

namespace glimzo {

int runHeadlessLoop(FrameDriver& driver) {
    auto* director = engine::Director::getInstance();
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
