// The menu's pulsing buttons: endless scale animations run on a node. Depends on the
// engine's actions only.
#pragma once

namespace engine {
class Node;
}

namespace menuAnimations {
// Shrinks to 80 % and back, every `t` seconds, for ever.
void animationScale(float t, engine::Node* node);
// Rests at `s` (in the board's scale) for 8 t, then beats twice to 120 %, for ever.
void animationScale2(float t, engine::Node* node, float s);
}  // namespace menuAnimations
