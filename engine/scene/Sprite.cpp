/*
 * Shows a rectangle of a texture as one quad, including trimmed and rotated atlas frames. The init
 * methods and frame setters end in setTextureRect, which stores the rectangle and resets the
 * content size before updateQuad derives quadPos_ and quadUv_. Flips, resizing and texture changes
 * also go through updateQuad, so the cached corners follow the fields they are computed from. draw
 * and appendQuad only transform and colour those corners, while getLocalQuad and textureCoordsFor
 * offer the same geometry to other nodes.
 */
#include "engine/scene/Sprite.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// Guards g_missingLogged, which makeSprite and resetMissingPictureLog both change.
std::mutex g_missingMutex;
std::set<std::string> g_missingLogged;

// A picture that cannot be loaded gives null, so that callers take their fallbacks; each
// name is logged once per process.
template <class F>
Sprite* makeSprite(const std::string& name, F&& initialise) {
    auto* sprite = new Sprite();
    if (!initialise(sprite)) {
        // The sprite has not been autoreleased yet, so it can be deleted directly.
        delete sprite;
        bool first;
        {
            std::lock_guard<std::mutex> lock(g_missingMutex);
            // insert reports true only for a name not yet in the set. The lock ends with this
            // block, so it is not held while logging.
            first = g_missingLogged.insert(name).second;
        }
        if (first) log("Sprite: cannot load the picture %s", name.c_str());
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

// Forgets the recorded names, so a picture that still fails to load is logged once more.
void Sprite::resetMissingPictureLog() {
    std::lock_guard<std::mutex> lock(g_missingMutex);
    g_missingLogged.clear();
}

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return makeSprite(file, [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite(file, [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite(name, [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    // Frames have no name here, so all failures through this function share one key and makeSprite
    // logs only the first; initWithSpriteFrame still logs each one.
    return makeSprite("(sprite frame)", [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(texture ? texture->getName() : std::string("(no texture)"), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite(texture ? texture->getName() : std::string("(no texture)"), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

// Returns to an empty picture but leaves the flip flags as they are. The content size is cleared
// before updateQuad because the quad is computed from it.
bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    texture_.reset();
    rect_ = Rect();
    rectRotated_ = false;
    frameOffset_ = Vec2();
    untrimmedSize_ = Size();
    Node::setContentSize(Size());
    updateQuad();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Sprite::init();
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Sprite::init();
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    Sprite::init();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    Sprite::init();
    if (!frame || !frame->getTexture()) {
        log("Sprite: no sprite frame");
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

// The other texture and file initialisers end here. init runs first because it clears the texture
// and the frame offset, so a reused sprite keeps no trimming from its former frame.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite::init();
    if (!texture) return false;
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    // The offset must be stored before setTextureRect, which builds the quad from it.
    frameOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    // An unknown name leaves the current picture in place.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, rectRotated_, frameOffset_, untrimmedSize_);
}

// Compares texture and rectangle rather than frame pointers, so a different frame object for the
// same region also matches. Rotation, offset and untrimmed size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    frameOffset_ = Vec2();
    // A sprite that already has a rectangle keeps it, so the new texture is shown through the same
    // region; only an empty rectangle expands to the whole texture. The overload taking a file
    // name switches to the whole picture instead.
    if (texture && (rect_.size.width <= 0.f || rect_.size.height <= 0.f))
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    else
        updateQuad();
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return;
    texture_ = texture;
    frameOffset_ = Vec2();
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Replaces the content size with the untrimmed size, so a stretch set earlier through
// setContentSize is lost and has to be applied again afterwards. The Node version is called so
// that the quad is built once, after all fields are set.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    untrimmedSize_ = untrimmedSize;
    Node::setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    updateQuad();
}

// Leaves the untrimmed size alone; updateQuad turns the difference between the two into a stretch.
void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateQuad();
}

void Sprite::updateQuad() {
    const float w = rect_.size.width, h = rect_.size.height;
    // The picture is drawn at its place inside the untrimmed frame, stretched when the
    // content size differs from the untrimmed size.
    float offX = flippedX_ ? -frameOffset_.x : frameOffset_.x;
    // A flip mirrors the place inside the untrimmed frame as well as the picture, hence the
    // negated offset.
    float offY = flippedY_ ? -frameOffset_.y : frameOffset_.y;
    // For a 40 wide picture in a 60 wide frame with offset 5, x0 is 10 + 5 = 15. A content width
    // of 120 gives sx = 2, so the quad spans 30 to 110; flipped, x0 is 5 and it spans 10 to 90,
    // the mirror image.
    float x0 = (untrimmedSize_.width - w) * 0.5f + offX;
    float y0 = (untrimmedSize_.height - h) * 0.5f + offY;
    const Size& content = getContentSize();
    // An empty untrimmed size would divide by zero, so the scale falls back to 1.
    float sx = untrimmedSize_.width > 0.f ? content.width / untrimmedSize_.width : 1.f;
    float sy = untrimmedSize_.height > 0.f ? content.height / untrimmedSize_.height : 1.f;
    quadPos_[0] = {x0 * sx, y0 * sy};
    quadPos_[1] = {(x0 + w) * sx, y0 * sy};
    quadPos_[2] = {x0 * sx, (y0 + h) * sy};
    quadPos_[3] = {(x0 + w) * sx, (y0 + h) * sy};

    textureCoordsFor(texture_.get(), rect_, rectRotated_, quadUv_);
    // Corners are ordered bottom left, bottom right, top left, top right. Swapping the uvs within
    // each row mirrors the picture while the positions keep their winding; the vertical flip swaps
    // the rows.
    if (flippedX_) {
        std::swap(quadUv_[0], quadUv_[1]);
        std::swap(quadUv_[2], quadUv_[3]);
    }
    if (flippedY_) {
        std::swap(quadUv_[0], quadUv_[2]);
        std::swap(quadUv_[1], quadUv_[3]);
    }
}

// Fills uv in the order bottom left, bottom right, top left, top right of the upright picture,
// with v growing downwards from the texture's top. Without a usable texture size all four are
// zero, which avoids a division by zero.
void Sprite::textureCoordsFor(const Texture2D* texture, const Rect& rect, bool rotated, Vec2 uv[4]) {
    float tw = texture ? float(texture->getPixelsWide()) : 0.f;
    float th = texture ? float(texture->getPixelsHigh()) : 0.f;
    if (tw <= 0.f || th <= 0.f) {
        for (int i = 0; i < 4; ++i) uv[i] = Vec2();
        return;
    }
    const float w = rect.size.width, h = rect.size.height;
    if (!rotated) {
        float l = rect.origin.x / tw, r = (rect.origin.x + w) / tw;
        float t = rect.origin.y / th, b = (rect.origin.y + h) / th;
        uv[0] = {l, b};
        uv[1] = {r, b};
        uv[2] = {l, t};
        uv[3] = {r, t};
    } else {
        // Stored turned clockwise: the region is h wide and w high; the picture's left edge
        // runs along the region's top.
        float l = rect.origin.x / tw, r = (rect.origin.x + h) / tw;
        // rect.size stays that of the upright picture, so width and height trade places here. A 30
        // by 50 picture at (10,20) in a 100 by 100 texture covers u 0.1 to 0.6 and v 0.2 to 0.5,
        // with its bottom left at (0.1,0.2).
        float t = rect.origin.y / th, b = (rect.origin.y + w) / th;
        uv[0] = {l, t};
        uv[1] = {l, b};
        uv[2] = {r, t};
        uv[3] = {r, b};
    }
}

void Sprite::getLocalQuad(Vec2 pos[4], Vec2 uv[4]) const {
    for (int i = 0; i < 4; ++i) {
        pos[i] = quadPos_[i];
        uv[i] = quadUv_[i];
    }
}

// Adds the quad to out without clearing it, so several sprites can share one list. Texture and
// blend mode are not recorded in the vertices, so the caller must group sprites by them. The
// colour is the caller's, where draw uses drawColor.
void Sprite::appendQuad(std::vector<Vertex>& out, const AffineTransform& world, uint8_t opacity,
                        const Color3B& color) const {
    if (!hasContent() || opacity == 0) return;
    Color4B c(color, opacity);
    static const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i : order) out.push_back({world.apply(quadPos_[i]), c, quadUv_[i]});
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (!hasContent() || opacity == 0) return;
    const Texture* backend = texture_->getBackendTexture();
    if (!backend) return;
    Color4B c(drawColor(), opacity);
    // Two triangles sharing the diagonal from bottom right to top left, both wound the same way.
    static const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) scratch_[i] = {world.apply(quadPos_[order[i]]), c, quadUv_[order[i]]};
    renderer.drawTriangles(backend, scratch_, 6, blend_);
}

}  // namespace engine
