// EasyOut: frame-based ease-out move.
#include "game/board/EasyOut.h"

#include <new>

// Each update closes the fraction rate of the gap between the node's current position and target,
// so the duration given to create only decides how long these steps go on.
EasyOut* EasyOut::create(float duration, const engine::Vec2& target, float rate) {
    auto* action = new (std::nothrow) EasyOut();
    if (action && action->initWithDuration(duration, target, rate)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool EasyOut::initWithDuration(float duration, const engine::Vec2& to, float r) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    target = to;
    rate = r;
    return true;
}

EasyOut::~EasyOut() = default;

void EasyOut::update(float) {
    engine::Node* node = getTarget();
    if (!node) return;
    engine::Vec2 pos = node->getPosition();
    // At rate 0.2, a gap of 100 shrinks to 80, then 64.
    pos.x += (target.x - pos.x) * rate;
    pos.y += (target.y - pos.y) * rate;
    node->setPosition(pos);
}
