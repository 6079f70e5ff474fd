// temporary: the owning subsystem replaces this
// The activity clock's tick as far as extra time needs it: one second off the clock.
#include "game/flow/MainLayer.h"

void MainLayer::updateMove(float /*dt*/) {
    if (actTime > 0) --actTime;
}

// The end of an activity game as far as the declined continue needs it: the result follows.
void MainLayer::endCurActmode() {
    if (hammerMode) endHammer();
    if (colorMode) EndColorClicked();
    changeState(kStateResult);
}
