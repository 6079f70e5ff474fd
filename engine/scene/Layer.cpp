/*
 * Sets up a node as large as the Director's window size.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // Read only during init; nothing here follows a later size change.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
