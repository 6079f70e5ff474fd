// A nine-slice picture: corners keep their size, edges stretch along one axis and the
// centre along both, so panels and buttons scale to any size without distortion.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Nine-slice sprite. Cap insets are a rectangle in the picture (pixels, y down from its
// top): x = left border, y = top border, width/height = the stretchable centre. Zero
// insets take the middle third.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Missing file: an empty node (logged), never nullptr.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    bool init() override;
    bool initWithFile(const std::string& file, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The drawn size (same as setContentSize).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const;
    void setContentSize(const Size& size) override;
    void setBlendFunc(BlendMode mode) { blend_ = mode; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

private:
    void rebuild();

    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    BlendMode blend_ = BlendMode::Normal;
    bool dirty_ = true;
    std::vector<Vertex> local_;   // node-space triangles, white
    std::vector<Vertex> scratch_;
};

}  // namespace engine
