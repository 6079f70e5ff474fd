/*
 * Builds a stretchable picture from a frame cut into three columns and three rows. The create
 * functions run an init method and pass the outcome to finish, so a failed load still yields a
 * node, only without a frame. Changes to the frame, insets or size set dirty_, and the next draw
 * has rebuild refill local_ with up to nine quads in node space. Each draw then writes the
 * transformed, coloured vertices to scratch_, so colour, opacity and blend mode can change without
 * a rebuild.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// On failure init clears the frame, leaving a node that draws nothing itself. The object is
// autoreleased either way, so a caller that wants to keep it must take a reference.
Scale9Sprite* finish(Scale9Sprite* s, bool ok) {
    if (!ok) s->init();
    s->autorelease();
    return s;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() { return createAutoreleased<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect()); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithFile(file, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, s->initWithSpriteFrame(frame, capInsets));
}

bool Scale9Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    frame_.reset();
    dirty_ = true;
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Scale9Sprite::init();
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    // Wraps the whole texture in a frame, so files and atlas frames share one path from here on.
    return initWithSpriteFrame(SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSize())), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite::init();
    if (!frame) return false;
    frame_ = frame;
    capInsets_ = capInsets;
    // Starts at the picture's natural size. Calling the Node version skips this class's override,
    // so dirty_ is set by hand below.
    Node::setContentSize(frame->getRect().size);
    dirty_ = true;
    return true;
}

// This is the size of the frame's rectangle, the same one the slices are cut from, not the frame's
// untrimmed size.
Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size(); }

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    dirty_ = true;
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    dirty_ = true;
}

void Scale9Sprite::rebuild() {
    dirty_ = false;
    local_.clear();
    if (!frame_ || !frame_->getTexture()) return;
    const Size original = frame_->getRect().size;
    const float W = original.width, H = original.height;
    if (W <= 0.f || H <= 0.f) return;

    float left = capInsets_.origin.x, top = capInsets_.origin.y;
    float centerW = capInsets_.size.width, centerH = capInsets_.size.height;
    // Insets that are empty or reach outside the picture are replaced as a whole, not clamped. A
    // 90 by 60 picture with zero insets gets a left border of 30, a centre 30 wide and a right
    // border of 30.
    if (centerW <= 0.f || centerH <= 0.f || left < 0.f || top < 0.f || left + centerW > W || top + centerH > H) {
        left = W / 3.f;
        top = H / 3.f;
        centerW = W / 3.f;
        centerH = H / 3.f;
    }
    float right = W - left - centerW, bottom = H - top - centerH;

    const Size target = getContentSize();
    // Borders shrink together when the target is smaller than the two of them.
    float hScale = (left + right > target.width && left + right > 0.f) ? target.width / (left + right) : 1.f;
    // With side borders of 30 and 30, a target 100 wide splits at 0, 30, 70, 100. A target 40 wide
    // gives a scale of 40/60 and splits near 0, 20, 20, 40, so the borders meet and the centre
    // column vanishes.
    float vScale = (top + bottom > target.height && top + bottom > 0.f) ? target.height / (top + bottom) : 1.f;

    // Source splits in picture units (x from the left, y from the bottom), destination splits.
    const float sx[4] = {0.f, left, left + centerW, W};
    // Insets count y down from the top, while these splits count up from the bottom, so row 0 is
    // the bottom border.
    const float sy[4] = {0.f, bottom, bottom + centerH, H};
    const float dx[4] = {0.f, left * hScale, target.width - right * hScale, target.width};
    const float dy[4] = {0.f, bottom * vScale, target.height - top * vScale, target.height};

    // Filled as bottom left, bottom right, top left, top right of the upright picture, so uvAt
    // needs no special case for a frame stored rotated.
    Vec2 corner[4];
    Sprite::textureCoordsFor(frame_->getTexture(), frame_->getRect(), frame_->isRotated(), corner);
    // Picture position (fractions of its size) -> texture coordinate (an affine map).
    auto uvAt = [&corner](float fx, float fy) {
        Vec2 bottomEdge = corner[0] + (corner[1] - corner[0]) * fx;
        Vec2 topEdge = corner[2] + (corner[3] - corner[2]) * fx;
        return bottomEdge + (topEdge - bottomEdge) * fy;
    };
    const Color4B white(255, 255, 255, 255);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Drops slices without area, such as a border of width 0 or a centre squeezed out by
            // the borders.
            if (dx[col + 1] <= dx[col] || dy[row + 1] <= dy[row]) continue;
            Vec2 p0(dx[col], dy[row]), p1(dx[col + 1], dy[row]), p2(dx[col], dy[row + 1]), p3(dx[col + 1], dy[row + 1]);
            Vec2 t0 = uvAt(sx[col] / W, sy[row] / H), t1 = uvAt(sx[col + 1] / W, sy[row] / H);
            Vec2 t2 = uvAt(sx[col] / W, sy[row + 1] / H), t3 = uvAt(sx[col + 1] / W, sy[row + 1] / H);
            local_.push_back({p0, white, t0});
            local_.push_back({p1, white, t1});
            local_.push_back({p2, white, t2});
            local_.push_back({p1, white, t1});
            local_.push_back({p3, white, t3});
            local_.push_back({p2, white, t2});
        }
    }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (dirty_) rebuild();
    if (local_.empty() || opacity == 0) return;
    // rebuild leaves local_ empty when there is no frame or texture, so the check above also
    // guards this dereference.
    const Texture* backend = frame_->getTexture()->getBackendTexture();
    if (!backend) return;
    Color4B c(drawColor(), opacity);
    scratch_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) scratch_[i] = {world.apply(local_[i].pos), c, local_[i].uv};
    renderer.drawTriangles(backend, scratch_.data(), int(scratch_.size()), blend_);
}

}  // namespace engine
