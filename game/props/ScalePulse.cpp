/*
 * Swings a node between the block scale and a factor of it, and resets it there; both functions
 * read Block::s_scale when called.
 */
#include "game/props/ScalePulse.h"

#include "game/board/Block.h"

engine::Action* blockScalePulse(float factor) {
    const engine::Size s = Block::s_scale;
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, factor * s.width, factor * s.height),
                                 engine::ScaleTo::create(0.5f, s.width, s.height), nullptr));
}

void restoreBlockScale(engine::Node* node) {
    // Stopping comes first, or a running pulse would overwrite the scale set next.
    node->stopAllActions();
    node->setScale(Block::s_scale.width, Block::s_scale.height);
}
