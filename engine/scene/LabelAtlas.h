// Text from a character-map image: equal cells in rows, the first cell showing
// `startChar` and the next ones the following characters (digit counters).
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// Character-map label; characters outside the map are left blank (their cell advances).
class LabelAtlas : public Node {
public:
    // Missing image: an empty label (logged), never nullptr.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

private:
    void layout();

    std::string text_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startChar_ = 0;
    std::vector<Vertex> local_;
    std::vector<Vertex> scratch_;
};

}  // namespace engine
