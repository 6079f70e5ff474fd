/*
 * Turns a tree of sprites that share one texture into a single vertex list and one draw call per
 * visit. visit works out this node's transform, opacity and color and passes them to collect,
 * which recurses through the sprites that can join, appending their quads to vertices_ and putting
 * the other nodes in others_. Both lists are emptied at the start of a visit and kept as members,
 * so their storage is reused from frame to frame.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// Multiplies two 0..255 values as fractions of 255, rounding to nearest: 200 and 200 give (40000 +
// 127) / 255 = 157. A factor of 255 leaves the other value unchanged.
uint8_t mulByte(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }
Color3B mulColor(const Color3B& a, const Color3B& b) {
    return {mulByte(a.r, b.r), mulByte(a.g, b.g), mulByte(a.b, b.b)};
}
}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithFile(file, capacity)) batch->initWithTexture(nullptr, capacity);
    batch->autorelease();
    return batch;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* batch = new SpriteBatchNode();
    batch->initWithTexture(texture, capacity);
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithFile(const std::string& file, int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteBatchNode: texture missing: %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    texture_ = texture;
    // Six vertices per sprite, so a capacity of 29 reserves 174; zero or less counts as 1. This is
    // just a head start: the vector still grows past it.
    vertices_.reserve(size_t(std::max(capacity, 1)) * 6);
    return true;
}

void SpriteBatchNode::collect(Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity,
                              const Color3B& parentColor) {
    if (!node->isVisible()) return;
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || sprite->getTexture() != texture_.get()) {
        // The parent's values are stored, not the node's own, because the node's visit applies its
        // own transform, opacity and color later. Its children are not walked here; they go with
        // it.
        others_.push_back({node, parentWorld, parentOpacity, parentColor});
        return;
    }
    AffineTransform world = parentWorld * node->getNodeToParentTransform();
    uint8_t opacity = mulByte(node->getOpacity(), parentOpacity);
    Color3B color = mulColor(node->getColor(), parentColor);
    // Without cascading, children start again from full opacity and white instead of inheriting
    // this node's values.
    uint8_t childOpacity = node->isCascadeOpacityEnabled() ? opacity : 255;
    Color3B childColor = node->isCascadeColorEnabled() ? color : Color3B::white();
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with a negative z order go in before the sprite's own quad and so appear behind it.
    // The loop stops at the first child of z 0 or more, so it relies on the children being in z
    // order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i], world, childOpacity, childColor);
    sprite->appendQuad(vertices_, world, opacity, color);
    for (; i < children.size(); ++i) collect(children[i], world, childOpacity, childColor);
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
                            const Color3B& parentColor) {
    if (!isVisible()) return;
    AffineTransform world = parentWorld * getNodeToParentTransform();
    uint8_t opacity = mulByte(getOpacity(), parentOpacity);
    Color3B color = mulColor(getColor(), parentColor);
    uint8_t childOpacity = isCascadeOpacityEnabled() ? opacity : 255;
    Color3B childColor = isCascadeColorEnabled() ? color : Color3B::white();

    vertices_.clear();
    others_.clear();
    for (Node* child : getChildren()) collect(child, world, childOpacity, childColor);
    if (texture_ && !vertices_.empty()) {
        // The backend texture can be null, when loading failed or the picture was just noted for
        // gathering; the quads are then dropped for this frame, but the deferred nodes are still
        // visited.
        if (const Texture* backend = texture_->getBackendTexture())
            renderer.drawTriangles(backend, vertices_.data(), int(vertices_.size()), blend_);
    }
    // Nodes that cannot join the batch draw after it, each as its parent would pass it on.
    for (size_t i = 0; i < others_.size(); ++i) {
        // Copied, and looped by index, so that no reference into others_ is held while the node's
        // visit runs.
        Deferred d = others_[i];
        d.node->visit(renderer, d.parentWorld, d.opacity, d.color);
    }
}

}  // namespace engine
