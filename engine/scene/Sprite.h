// A textured rectangle: a whole image, a rectangle of it, or a sprite frame of an atlas
// (trimmed and rotated frames included), optionally flipped.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// The basic picture node. create* of a picture that cannot be loaded gives null (the
// callers have fallbacks); a sprite made empty by hand draws nothing.
class Sprite : public Node {
public:
    // An empty sprite (no texture, size 0), anchor at the centre.
    static Sprite* create();
    // From an image file; null when it cannot be loaded (logged once per name).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // From a frame of the SpriteFrameCache; missing -> null (logged once per name).
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    // Forgets which names were logged as missing (tests start each process fresh).
    static void resetMissingPictureLog();

    bool init() override;
    // False when the file or frame is missing (the sprite stays empty).
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    void setSpriteFrame(SpriteFrame* frame);
    // Missing name: logged, the sprite keeps its frame.
    void setSpriteFrame(const std::string& name);
    // The current frame as a new SpriteFrame (texture, rect, rotation, offset, size).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Uses the whole texture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }
    // The region of the texture in pixels (y down); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendFunc() const { return blend_; }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    // Adds this sprite's two triangles (6 vertices) in world space; nothing when empty.
    void appendQuad(std::vector<Vertex>& out, const AffineTransform& world, uint8_t opacity,
                    const Color3B& color) const;
    // The quad's corners in node space and their texture coordinates:
    // bottom-left, bottom-right, top-left, top-right.
    void getLocalQuad(Vec2 pos[4], Vec2 uv[4]) const;
    // Texture coordinates of a picture's corners (bottom-left, bottom-right, top-left,
    // top-right) for a region of the texture, stored turned or not.
    static void textureCoordsFor(const Texture2D* texture, const Rect& rect, bool rotated, Vec2 uv[4]);
    bool hasContent() const { return texture_ && rect_.size.width > 0.f && rect_.size.height > 0.f; }

protected:
    void updateQuad();

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;
    Size untrimmedSize_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    Vec2 quadPos_[4];
    Vec2 quadUv_[4];
    Vertex scratch_[6];
};

}  // namespace engine
