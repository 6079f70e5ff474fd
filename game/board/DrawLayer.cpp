// DrawLayer: red warning frame.
#include "game/board/DrawLayer.h"

DrawLayer* DrawLayer::create() { return engine::createAutoreleased<DrawLayer>(); }

bool DrawLayer::init() { return engine::DrawNode::init(); }

void DrawLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& world, uint8_t opacity) {
    // The frame is redrawn from scratch each time, in the layer's own transform.
    clear();
    drawRect(engine::Vec2(1.f, 1.f), engine::Vec2(639.f, 959.f), engine::Color4F(1.f, 0.f, 0.f, 1.f), 10.f);
    engine::DrawNode::draw(renderer, world, opacity);
}
