// The menu's pulsing buttons.
#include "game/flow/MenuAnimations.h"

#include "engine/Engine.h"
#include "game/board/Block.h"

using namespace engine;

namespace menuAnimations {

// Builds endless scale pulses out of repeated sequences and ignores a null node; the first pulse
// takes 2t a cycle, t down and t back to scale 1.
void animationScale(float t, Node* node) {
    if (!node) return;
    node->runAction(RepeatForever::create(Sequence::create(ScaleBy::create(t, 0.8f), ScaleTo::create(t, 1.0f), nullptr)));
}

// One cycle lasts 12t: with t = 0.1 that is 0.8 s at rest and 0.4 s of beats. The board's scale is
// read once, at the call.
void animationScale2(float t, Node* node, float s) {
    if (!node) return;
    const float sx = Block::s_scale.width;
    const float sy = Block::s_scale.height;
    node->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(8 * t, s * sx, s * sy), ScaleTo::create(t, 1.2f * s * sx, 1.2f * s * sy),
        ScaleTo::create(t, s * sx, s * sy), ScaleTo::create(t, 1.2f * s * sx, 1.2f * s * sy),
        ScaleTo::create(t, s * sx, s * sy), nullptr)));
}

}  // namespace menuAnimations
