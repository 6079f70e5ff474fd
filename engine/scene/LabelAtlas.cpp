/*
 * Lays text out as textured quads, one fixed-size cell of the image per byte of the string.
 * initWithString and setString store the text and call layout(), which fills local_ in node space;
 * draw() only transforms those vertices and applies the current colour and opacity. Changing the
 * colour therefore needs no new layout.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/scene/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
    auto* label = new LabelAtlas();
    label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar);
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    setAnchorPoint({0.f, 0.f});
    texture_ = TextureCache::getInstance()->addImage(charMapFile);
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: bad item size %dx%d for %s", itemWidth, itemHeight, charMapFile.c_str());
        // Without a texture layout() returns before it divides by the item size, so a zero size
        // never reaches the division.
        texture_.reset();
    }
    // Set directly rather than through setString, which would skip layout() when the text is
    // equal, as with an empty text on a new label.
    text_ = text;
    layout();
    return texture_ != nullptr;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelAtlas::layout() {
    local_.clear();
    setContentSize(Size(float(itemWidth_) * float(text_.size()), float(itemHeight_)));
    if (!texture_) return;
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    const int columns = int(tw) / itemWidth_;
    const int rows = int(th) / itemHeight_;
    if (columns <= 0 || rows <= 0) return;
    const Color4B white(255, 255, 255, 255);
    for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes from 0x80 up positive. With startChar 48 and 16-pixel cells in a
        // 160-pixel wide image, '7' (55) gives index 7 in column 7 of 10, so u runs from 0.7 to
        // 0.8.
        int index = int(static_cast<unsigned char>(text_[i])) - startChar_;
        if (index < 0 || index >= columns * rows) continue;
        float u0 = float((index % columns) * itemWidth_) / tw, u1 = u0 + float(itemWidth_) / tw;
        float v0 = float((index / columns) * itemHeight_) / th, v1 = v0 + float(itemHeight_) / th;
        float x0 = float(i) * float(itemWidth_), x1 = x0 + float(itemWidth_), y1 = float(itemHeight_);
        Vertex bl{{x0, 0.f}, white, {u0, v1}}, br{{x1, 0.f}, white, {u1, v1}};
        // Row 0 is the top of the image, so the upper vertices take v0.
        Vertex tl{{x0, y1}, white, {u0, v0}}, tr{{x1, y1}, white, {u1, v0}};
        local_.insert(local_.end(), {bl, br, tl, br, tr, tl});
    }
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (local_.empty() || opacity == 0 || !texture_) return;
    const Texture* backend = texture_->getBackendTexture();
    if (!backend) return;
    Color4B c(drawColor(), opacity);
    scratch_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) scratch_[i] = {world.apply(local_[i].pos), c, local_[i].uv};
    renderer.drawTriangles(backend, scratch_.data(), int(scratch_.size()), BlendMode::Normal);
}

}  // namespace engine
