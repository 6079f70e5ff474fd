/*
 * Stores the description of one picture in a texture; the short create passes an unrotated frame
 * with no offset to the full one.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // An original size lacking either side is replaced by the rect's: a 40x30 rect given 0x30
    // reports 40x30.
    originalSize_ = (originalSize.width > 0.f && originalSize.height > 0.f) ? originalSize : rect.size;
    return true;
}

}  // namespace engine
