// Short input locks of the play scene and the black veil.
#include "game/flow/ScreenLock.h"

#include "engine/Engine.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

using namespace engine;

namespace {
constexpr int kBlackScreenTag = 99;
}

bool ScreenLock::s_screenLocked = false;

// The lock ends by itself: the named timer calls freeLockScreen after the given seconds, unless
// unlockScreen cancels it first.
void ScreenLock::lockScreenBy(float seconds) {
    s_screenLocked = true;
    layer_.dialogHost().popup().showPopup(true, false);
    layer_.scheduleOnce([this](float) { freeLockScreen(); }, seconds, "freeLockScreen");
}

void ScreenLock::freeLockScreen() {
    s_screenLocked = false;
    layer_.dialogHost().popup().showPopup(false, false);
}

void ScreenLock::unlockScreen() {
    // Without a lock the popup is left as it is, since it may be showing for another reason.
    if (!s_screenLocked) return;
    layer_.dialogHost().popup().showPopup(false, false);
    layer_.unschedule("freeLockScreen");
    s_screenLocked = false;
}

void ScreenLock::showBlackScreen(bool flag) {
    // Removing the old veil first keeps repeated calls from stacking veils.
    layer_.removeChildByTag(kBlackScreenTag);
    if (flag) layer_.addChild(LayerColor::create(Color4B(0, 0, 0, 128)), 99, kBlackScreenTag);
}
