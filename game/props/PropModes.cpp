// The prop modes' pointers at board blocks; set here, where a block is a complete type.
#include "game/props/PropModes.h"

#include "game/board/Block.h"

void PropModes::setHammerTarget(Block* block) { hammerTarget_ = block; }

void PropModes::setColorTarget(Block* block) { colorTarget_ = block; }
