// Maps between design units (origin bottom left, y up) and frame pixels (origin top
// left, y down). The design resolution keeps its shape: it is scaled by one factor to the
// largest size that fits the frame and centred, and the rest of the frame is bars.
#pragma once

#include <algorithm>

#include "engine/base/Types.h"

namespace engine {

struct DesignMapping {
    Size design{640.f, 960.f};
    Size frame{640.f, 960.f};

    // One factor for both axes, so circles stay round in any window.
    float scale() const {
        if (design.width <= 0.f || design.height <= 0.f) return 1.f;
        return std::min(frame.width / design.width, frame.height / design.height);
    }
    float scaleX() const { return scale(); }
    float scaleY() const { return scale(); }

    // The part of the frame the design covers, in pixels (top left origin).
    Rect viewport() const {
        const float s = scale();
        const float w = design.width * s, h = design.height * s;
        return Rect((frame.width - w) * 0.5f, (frame.height - h) * 0.5f, w, h);
    }

    Vec2 toPixels(const Vec2& d) const {
        const Rect v = viewport();
        const float s = scale();
        return {v.origin.x + d.x * s, v.origin.y + (design.height - d.y) * s};
    }

    Vec2 toDesign(const Vec2& p) const {
        const Rect v = viewport();
        const float s = scale();
        if (s <= 0.f) return {0.f, 0.f};
        return {(p.x - v.origin.x) / s, design.height - (p.y - v.origin.y) / s};
    }

    // False for a pixel on the bars around the design area.
    bool coversPixel(const Vec2& p) const {
        const Rect v = viewport();
        return p.x >= v.getMinX() && p.x < v.getMaxX() && p.y >= v.getMinY() && p.y < v.getMaxY();
    }
};

// The largest width x height of the aspect design.width : design.height that fits in
// available (whole pixels, never larger than available, never below 1 x 1).
inline void fitAspect(const Size& design, int availableW, int availableH, int& outW, int& outH) {
    outW = std::max(1, availableW);
    outH = std::max(1, availableH);
    if (design.width <= 0.f || design.height <= 0.f) return;
    const double aspect = static_cast<double>(design.width) / static_cast<double>(design.height);
    int w = static_cast<int>(static_cast<double>(outH) * aspect + 1e-9);
    if (w <= outW) {
        outW = std::max(1, w);
    } else {
        outH = std::max(1, static_cast<int>(static_cast<double>(outW) / aspect + 1e-9));
    }
}

}  // namespace engine
