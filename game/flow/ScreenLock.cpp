// Short input locks of the play layer, the black veil, and the menu's pulsing animations.
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

using namespace engine;

namespace {
constexpr int kBlackScreenTag = 99;
}

// The lock can end in two ways: the one-shot timer runs freeLockScreen, or unlockScreen cancels it
// early. Both depend on the key "freeLockScreen", so it must match in the two places.
void MainLayer::lockScreenBy(float seconds) {
    s_screenLocked = true;
    showPopup(true, false);
    scheduleOnce([this](float) { freeLockScreen(); }, seconds, "freeLockScreen");
}

void MainLayer::freeLockScreen() {
    s_screenLocked = false;
    showPopup(false, false);
}

// Without the first check, a call with no lock running would also withdraw a popup that the lock
// did not raise. Cancelling the timer keeps it from doing the same to a later one.
void MainLayer::unlockScreen() {
    if (!s_screenLocked) return;
    showPopup(false, false);
    unschedule("freeLockScreen");
    s_screenLocked = false;
}

void MainLayer::showBlackScreen(bool flag) {
    // Removing the old veil first keeps repeated calls from stacking veils and darkening the
    // screen further.
    removeChildByTag(kBlackScreenTag);
    if (flag) addChild(LayerColor::create(Color4B(0, 0, 0, 128)), 99, kBlackScreenTag);
}

void MainLayer::animationScale(float t, Node* node) {
    if (!node) return;
    node->runAction(RepeatForever::create(Sequence::create(ScaleBy::create(t, 0.8f), ScaleTo::create(t, 1.0f), nullptr)));
}

void MainLayer::animationScale2(float t, Node* node, float s) {
    if (!node) return;
    const float sx = Block::s_scale.width;
    const float sy = Block::s_scale.height;
    // One cycle lasts 12 * t: after the first pass the opening 8 * t is a pause at the base scale,
    // then two beats to 1.2 times it follow. With t = 0.1 that is 0.8 s of rest and 0.4 s of
    // beating.
    node->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(8 * t, s * sx, s * sy), ScaleTo::create(t, 1.2f * s * sx, 1.2f * s * sy),
        ScaleTo::create(t, s * sx, s * sy), ScaleTo::create(t, 1.2f * s * sx, 1.2f * s * sy),
        ScaleTo::create(t, s * sx, s * sy), nullptr)));
}
