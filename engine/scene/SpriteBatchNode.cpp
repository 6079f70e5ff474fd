#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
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
    vertices_.reserve(size_t(std::max(capacity, 1)) * 6);
    return true;
}

void SpriteBatchNode::collect(Node* node, const AffineTransform& parentWorld, uint8_t parentOpacity,
                              const Color3B& parentColor, std::vector<Node*>& others) {
    if (!node->isVisible()) return;
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || sprite->getTexture() != texture_.get()) {
        others.push_back(node);
        return;
    }
    AffineTransform world = parentWorld * node->getNodeToParentTransform();
    uint8_t opacity = mulByte(node->getOpacity(), parentOpacity);
    Color3B color = mulColor(node->getColor(), parentColor);
    uint8_t childOpacity = node->isCascadeOpacityEnabled() ? opacity : 255;
    Color3B childColor = node->isCascadeColorEnabled() ? color : Color3B::white();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i], world, childOpacity, childColor, others);
    sprite->appendQuad(vertices_, world, opacity, color);
    for (; i < children.size(); ++i) collect(children[i], world, childOpacity, childColor, others);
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
    const auto& children = getChildren();
    for (Node* child : children) collect(child, world, childOpacity, childColor, others_);
    if (texture_ && !vertices_.empty()) {
        if (const Texture* backend = texture_->getBackendTexture())
            renderer.drawTriangles(backend, vertices_.data(), int(vertices_.size()), blend_);
    }
    // Nodes that cannot join the batch draw after it, each with its own transform.
    for (size_t i = 0; i < others_.size(); ++i) {
        Node* other = others_[i];
        Node* parent = other->getParent();
        AffineTransform parentOfOther = parent == this ? world : parentWorld * parent->getNodeToParentTransform();
        if (parent != this) {
            // Rebuild the chain from this batch down to the other node's parent.
            AffineTransform chain = AffineTransform::identity();
            for (Node* p = parent; p && p != this; p = p->getParent()) chain = p->getNodeToParentTransform() * chain;
            parentOfOther = world * chain;
        }
        other->visit(renderer, parentOfOther, parent == this ? childOpacity : other->getParent()->getDisplayedOpacity(),
                     parent == this ? childColor : other->getParent()->getDisplayedColor());
    }
}

}  // namespace engine
