// Maps between design units (origin bottom left, y up) and frame pixels (origin top
// left, y down). The design resolution is stretched over the whole frame in both
// directions, so the two axes scale independently and there are no borders.
#pragma once

#include "engine/base/Types.h"

namespace engine {

struct DesignMapping {
    Size design{640.f, 960.f};
    Size frame{640.f, 960.f};

    float scaleX() const { return design.width > 0.f ? frame.width / design.width : 1.f; }
    float scaleY() const { return design.height > 0.f ? frame.height / design.height : 1.f; }

    Vec2 toPixels(const Vec2& d) const { return {d.x * scaleX(), frame.height - d.y * scaleY()}; }

    Vec2 toDesign(const Vec2& p) const {
        float sx = scaleX(), sy = scaleY();
        return {sx > 0.f ? p.x / sx : 0.f, sy > 0.f ? (frame.height - p.y) / sy : 0.f};
    }
};

}  // namespace engine
