// A layer filled with one colour (dimming overlays, backgrounds).
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A solid rectangle of the content size; the colour's alpha is the node's opacity.
class LayerColor : public Layer {
public:
    // Design-size layer of the colour.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create();
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void setBlendFunc(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendFunc() const { return blend_; }
    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

private:
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
