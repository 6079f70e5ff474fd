// Text drawn from a bitmap font: UTF-8 strings, several lines, optional width limit with
// word wrapping, horizontal alignment, tint and opacity. Glyphs missing from the font
// are skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

// The game's text node (derive from it for self-removing score labels).
class LabelBMFont : public Node {
public:
    // A missing font gives an empty label (logged) that keeps its string; never nullptr.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.f,
                               TextHAlignment alignment = TextHAlignment::Left, const Vec2& imageOffset = {});
    static LabelBMFont* create();
    bool init() override;
    // Returns true even when the font is missing (the label is then empty).
    virtual bool initWithString(const std::string& text, const std::string& fntFile, float width = 0.f,
                                TextHAlignment alignment = TextHAlignment::Left, const Vec2& imageOffset = {});

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // 0 = no limit; otherwise lines wrap at spaces (or between CJK characters).
    void setWidth(float width);
    void setAlignment(TextHAlignment alignment);
    bool hasFont() const { return config_ != nullptr; }
    void setBlendFunc(BlendMode mode) { blend_ = mode; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

private:
    void layout();

    std::string text_;
    std::string fntFile_;
    float width_ = 0.f;
    TextHAlignment alignment_ = TextHAlignment::Left;
    Vec2 imageOffset_;
    RefPtr<BMFontConfiguration> config_;
    std::vector<RefPtr<Texture2D>> pages_;
    // Node-space glyph triangles per page (white), rebuilt when the text changes.
    std::vector<std::vector<Vertex>> local_;
    std::vector<Vertex> scratch_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
