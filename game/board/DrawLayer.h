// DrawLayer: the activity mode's warning frame, a thick red outline around the screen.
#pragma once

#include "engine/Engine.h"

// A draw node that draws the red frame itself on every draw.
class DrawLayer : public engine::DrawNode {
public:
    static DrawLayer* create();
    bool init() override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& world, uint8_t opacity) override;
};
