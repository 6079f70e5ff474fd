// The software renderer's own compositing into a 32-bit ARGB pixel buffer, for the draws
// SDL's software renderer does slowly: turned or sheared textured quads (SDL rasterises
// them as two generic triangles; this walks each row once with incremental texture
// coordinates), and stretched or tinted copies and translucent fills (SDL's generic
// blitters work one channel of one pixel at a time; these keep SDL's exact arithmetic,
// four pixels at a time, a one-texel fill worked out once). Nearest sampling, straight alpha,
// normal or additive blending. Plain C++ (SSE2 where the compiler offers it), no SDL.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

// Pixels in the ARGB8888 layout (A in the top byte); pitch in pixels.
struct PixelBuffer {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

struct TexelBuffer {
    const uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// A parallelogram in frame pixels: corner `origin` and the edges to the two neighbouring
// corners, with the texture coordinates (0..1) at the same three corners.
struct AffineQuad {
    Vec2 origin, edgeS, edgeT;
    Vec2 uvOrigin, uvS, uvT;
};

// Pixel rectangle [x0, x1) x [y0, y1) that drawing is limited to.
struct PixelClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Fills every pixel whose centre lies inside the quad (right and bottom edges excluded, so
// quads sharing an edge never draw a pixel twice). Texels are read only inside the
// rectangle the quad's texture coordinates span, so an atlas neighbour never bleeds in.
// False (nothing drawn) for a degenerate quad.
bool drawAffineQuad(const PixelBuffer& target, const PixelClip& clip, const TexelBuffer& texels, const AffineQuad& quad,
                    Color4B tint, bool additive);

// An axis-aligned copy of the texel rectangle src onto the pixel rectangle dst (both
// [x, x + w) x [y, y + h)) of a different size, with nearest sampling, tinted and blended
// with exactly the arithmetic of SDL's software scaled blit, so that the frames do not
// change while it runs several times faster. False (nothing drawn) when dst reaches past
// the clip or src past the texels; the caller leaves those to SDL.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
bool drawScaledCopy(const PixelBuffer& target, const PixelClip& clip, const TexelBuffer& texels, const PixelRect& src,
                    const PixelRect& dst, Color4B tint, bool additive);
// The same copy with only its part inside the clip (and the target) drawn, every pixel
// sampled as in the whole copy, so that a copy redrawn in pieces matches the whole one.
// False (nothing drawn) when src reaches past the texels or a rectangle is empty.
bool drawScaledCopyWithin(const PixelBuffer& target, const PixelClip& clip, const TexelBuffer& texels,
                          const PixelRect& src, const PixelRect& dst, Color4B tint, bool additive);

// The six vertices of two triangles as a parallelogram with affine texture coordinates
// and one colour, in the vertices' own units; false when they are not.
struct Vertex;
bool findAffineQuad(const Vertex* v, AffineQuad& out);

}  // namespace engine
