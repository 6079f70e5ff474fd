/*
 * Draws one filled rectangle over the content size, tinted by the node's colour. The create
 * functions go through initWithColor, which splits the given colour into node colour and node
 * opacity, so later tints and fades act on the fill. draw then turns the size into two triangles
 * under the world transform.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Transparent black: at opacity 0, draw submits nothing until an opacity is set.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Runs first, since the settings below must replace the defaults it gives, the size among
    // them.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
void LayerColor::changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }
void LayerColor::changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (opacity == 0) return;
    const Size& s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return;
    Color4B c(drawColor(), opacity);
    Vec2 p0 = world.apply({0.f, 0.f}), p1 = world.apply({s.width, 0.f}), p2 = world.apply({0.f, s.height}),
         p3 = world.apply({s.width, s.height});
    // The triangles p0 p1 p2 and p1 p3 p2 share the diagonal p1-p2 and cover the rectangle once,
    // so a translucent fill is not blended twice.
    Vertex v[6] = {{p0, c, {}}, {p1, c, {}}, {p2, c, {}}, {p1, c, {}}, {p3, c, {}}, {p2, c, {}}};
    renderer.drawTriangles(nullptr, v, 6, blend_);
}

}  // namespace engine
