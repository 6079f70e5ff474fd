// The breathing that marks what a prop acts on: an active prop button, the brush's target
// and the idle hint's group grow or shrink to a factor of the block scale and back, forever;
// ending the mark puts the node back at the block scale.
#pragma once

#include "engine/Engine.h"

// To `factor` x the block scale over 0.5 s and back over 0.5 s, repeated forever.
engine::Action* blockScalePulse(float factor);
// Stops the node's actions and sets it back to the block scale.
void restoreBlockScale(engine::Node* node);
