// Draws all its sprite children (and their sprite children) with one texture in one
// draw call, the way the board's blocks are drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// A node whose sprite children share one texture; children of other kinds are drawn
// normally after the batch.
class SpriteBatchNode : public Node {
public:
    // A missing file gives an empty batch (logged); its children still draw nothing.
    static SpriteBatchNode* create(const std::string& file, int capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 29);
    bool initWithFile(const std::string& file, int capacity);
    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendFunc() const { return blend_; }

    void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    // A child that cannot join the batch, with what its parent passes down to it.
    struct Deferred {
        Node* node;
        AffineTransform parentWorld;
        uint8_t opacity;
        Color3B color;
    };
    void collect(Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity, const Color3B& parentColor);

    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Vertex> vertices_;
    std::vector<Deferred> others_;
};

}  // namespace engine
