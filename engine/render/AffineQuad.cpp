#include "engine/render/AffineQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Rounded x / 255 for x in 0 .. 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// One premultiplied source pixel over (or added to) a frame pixel, as SDL's blitters do it.
inline uint32_t blendPixel(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa, bool additive) {
    uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
    if (additive) {
        dr = std::min(255u, sr + dr);
        dg = std::min(255u, sg + dg);
        db = std::min(255u, sb + db);
    } else {
        const uint32_t ia = 255 - sa;
        dr = sr + ia * dr / 255;
        dg = sg + ia * dg / 255;
        db = sb + ia * db / 255;
        da = sa + ia * da / 255;
    }
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

bool samePoint(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y;
}

// The texel at 16.16 fixed-point coordinates, held inside the quad's texel rectangle.
inline uint32_t texelAt(const TexelBuffer& t, int64_t u, int64_t v, int x0, int x1, int y0, int y1) {
    const int tu = std::clamp(int(u >> 16), x0, x1);
    const int tv = std::clamp(int(v >> 16), y0, y1);
    return t.pixels[size_t(tv) * size_t(t.pitch) + size_t(tu)];
}

bool near(float a, float b, float scale) { return std::fabs(a - b) <= 1e-4f * std::max(1.f, scale); }

#if defined(__SSE2__)
// x / 255 rounded down, for every 16-bit x in each lane: (x * 0x8081) >> 23.
inline __m128i div255Lanes(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two (tinted) texels over two frame pixels, each widened to 16-bit lanes, with the scalar
// loop's arithmetic: colours times their alpha, then the frame's share added (or, additive,
// the colours summed and the frame's alpha kept; the caller's pack saturates the sums).
inline __m128i blendPair(__m128i sp, __m128i dp, bool additive) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
    sp = div255Lanes(_mm_mullo_epi16(sp, _mm_or_si128(_mm_andnot_si128(alphaLanes, sa), _mm_and_si128(alphaLanes, full))));
    if (additive)
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_add_epi16(sp, dp)), _mm_and_si128(alphaLanes, dp));
    return _mm_add_epi16(sp, div255Lanes(_mm_mullo_epi16(dp, _mm_sub_epi16(full, sa))));
}
#endif

// A copy of one texel (a translucent fill, a dimmed panel): the tinted, alpha-weighted source
// is the same for every pixel, so it is worked out once, as the general loop works it out.
void drawUniformCopy(const PixelBuffer& target, int x0, int x1, int y0, int y1, uint32_t texel, Color4B tint,
                     bool additive) {
    if ((texel >> 24) == 0) return;
    const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (untinted && (texel >> 24) == 255 && !additive) {
        for (int y = y0; y < y1; ++y) std::fill_n(target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0), x1 - x0, texel);
        return;
    }
    uint32_t sr = ((texel >> 16) & 0xff) * tint.r / 255, sg = ((texel >> 8) & 0xff) * tint.g / 255,
             sb = (texel & 0xff) * tint.b / 255;
    const uint32_t sa = (texel >> 24) * tint.a / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0);
        uint32_t* const end = out + (x1 - x0);
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        const __m128i sp = _mm_set_epi16(short(sa), short(sr), short(sg), short(sb), short(sa), short(sr), short(sg),
                                         short(sb));
        const __m128i share = _mm_set1_epi16(short(255 - sa));
        auto blend = [&](__m128i dp) {
            if (additive) return _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_add_epi16(sp, dp)), _mm_and_si128(alphaLanes, dp));
            return _mm_add_epi16(sp, div255Lanes(_mm_mullo_epi16(dp, share)));
        };
        for (; end - out >= 4; out += 4) {
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            const __m128i lo = blend(_mm_unpacklo_epi8(dp, zero)), hi = blend(_mm_unpackhi_epi8(dp, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; out != end; ++out) {
            *out = blendPixel(*out, sr, sg, sb, sa, additive);
        }
    }
}

}  // namespace

bool findAffineQuad(const Vertex* v, AffineQuad& out) {
    for (int k = 1; k < 6; ++k)
        if (!(v[k].color == v[0].color)) return false;
    // The two triangles share one edge: two vertices of the first appear in the second.
    int sharedA[2], sharedB[2], n = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (samePoint(v[i], v[j]) && n < 2) {
                sharedA[n] = i;
                sharedB[n] = j;
                ++n;
            }
    if (n != 2) return false;
    const int lone1 = 3 - sharedA[0] - sharedA[1];
    const int lone2 = 12 - sharedB[0] - sharedB[1];
    const Vertex& a = v[lone1];
    const Vertex& b = v[lone2];
    const Vertex& s1 = v[sharedA[0]];
    const Vertex& s2 = v[sharedA[1]];
    // A parallelogram: the lone corners are opposite, their midpoint is the shared edge's.
    const float extent = std::fabs(s1.pos.x - a.pos.x) + std::fabs(s1.pos.y - a.pos.y) + std::fabs(s2.pos.x - a.pos.x) +
                         std::fabs(s2.pos.y - a.pos.y);
    if (!near(a.pos.x + b.pos.x, s1.pos.x + s2.pos.x, extent) || !near(a.pos.y + b.pos.y, s1.pos.y + s2.pos.y, extent))
        return false;
    if (!near(a.uv.x + b.uv.x, s1.uv.x + s2.uv.x, 1.f) || !near(a.uv.y + b.uv.y, s1.uv.y + s2.uv.y, 1.f)) return false;
    out.origin = a.pos;
    out.edgeS = Vec2(s1.pos.x - a.pos.x, s1.pos.y - a.pos.y);
    out.edgeT = Vec2(s2.pos.x - a.pos.x, s2.pos.y - a.pos.y);
    out.uvOrigin = a.uv;
    out.uvS = Vec2(s1.uv.x - a.uv.x, s1.uv.y - a.uv.y);
    out.uvT = Vec2(s2.uv.x - a.uv.x, s2.uv.y - a.uv.y);
    return true;
}

bool drawAffineQuad(const PixelBuffer& target, const PixelClip& clip, const TexelBuffer& texels, const AffineQuad& q,
                    Color4B tint, bool additive) {
    const double det = double(q.edgeS.x) * q.edgeT.y - double(q.edgeS.y) * q.edgeT.x;
    if (std::fabs(det) < 1e-9 || texels.width <= 0 || texels.height <= 0 || tint.a == 0) return false;
    // (s, t) of a pixel: the inverse of [edgeS edgeT], applied to (pixel - origin).
    const double sx = q.edgeT.y / det, sy = -q.edgeT.x / det;
    const double tx = -q.edgeS.y / det, ty = q.edgeS.x / det;

    float minX = q.origin.x, maxX = q.origin.x, minY = q.origin.y, maxY = q.origin.y;
    const Vec2 corners[3] = {Vec2(q.origin.x + q.edgeS.x, q.origin.y + q.edgeS.y),
                             Vec2(q.origin.x + q.edgeT.x, q.origin.y + q.edgeT.y),
                             Vec2(q.origin.x + q.edgeS.x + q.edgeT.x, q.origin.y + q.edgeS.y + q.edgeT.y)};
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    const int x0 = std::max({clip.x0, 0, int(std::floor(minX))});
    const int x1 = std::min({clip.x1, target.width, int(std::ceil(maxX)) + 1});
    const int y0 = std::max({clip.y0, 0, int(std::floor(minY))});
    const int y1 = std::min({clip.y1, target.height, int(std::ceil(maxY)) + 1});
    if (x0 >= x1 || y0 >= y1) return true;

    // The texel rectangle the quad covers (the frame of an atlas), in whole texels.
    const float uLo = std::min({q.uvOrigin.x, q.uvOrigin.x + q.uvS.x, q.uvOrigin.x + q.uvT.x,
                                q.uvOrigin.x + q.uvS.x + q.uvT.x});
    const float uHi = std::max({q.uvOrigin.x, q.uvOrigin.x + q.uvS.x, q.uvOrigin.x + q.uvT.x,
                                q.uvOrigin.x + q.uvS.x + q.uvT.x});
    const float vLo = std::min({q.uvOrigin.y, q.uvOrigin.y + q.uvS.y, q.uvOrigin.y + q.uvT.y,
                                q.uvOrigin.y + q.uvS.y + q.uvT.y});
    const float vHi = std::max({q.uvOrigin.y, q.uvOrigin.y + q.uvS.y, q.uvOrigin.y + q.uvT.y,
                                q.uvOrigin.y + q.uvS.y + q.uvT.y});
    const float tw = float(texels.width), th = float(texels.height);
    const int texX0 = std::clamp(int(std::lround(uLo * tw)), 0, texels.width - 1);
    const int texX1 = std::clamp(int(std::lround(uHi * tw)) - 1, texX0, texels.width - 1);
    const int texY0 = std::clamp(int(std::lround(vLo * th)), 0, texels.height - 1);
    const int texY1 = std::clamp(int(std::lround(vHi * th)) - 1, texY0, texels.height - 1);

    // Texel coordinates as a function of (s, t), then of the pixel.
    const double uS = double(q.uvS.x) * tw, uT = double(q.uvT.x) * tw, u0 = double(q.uvOrigin.x) * tw;
    const double vS = double(q.uvS.y) * th, vT = double(q.uvT.y) * th, v0 = double(q.uvOrigin.y) * th;
    const double dsdx = sx, dtdx = tx;
    const double dudx = uS * dsdx + uT * dtdx, dvdx = vS * dsdx + vT * dtdx;

    const uint32_t cr = tint.r, cg = tint.g, cb = tint.b, ca = tint.a;
    const bool untinted = cr == 255 && cg == 255 && cb == 255 && ca == 255;
    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5 - q.origin.y;
        const double px = x0 + 0.5 - q.origin.x;
        const double s0 = px * sx + py * sy, t0 = px * tx + py * ty;
        // The span where 0 <= s < 1 and 0 <= t < 1, from the four half-planes.
        double lo = 0.0, hi = double(x1 - x0);
        auto limit = [&](double start, double step) {
            // start + step * k in [0, 1)
            if (step == 0.0) {
                if (start < 0.0 || start >= 1.0) hi = -1.0;
                return;
            }
            double a = (0.0 - start) / step, b = (1.0 - start) / step;
            if (step > 0) {
                lo = std::max(lo, std::ceil(a));
                hi = std::min(hi, std::ceil(b));
            } else {
                lo = std::max(lo, std::floor(b) + 1.0);
                hi = std::min(hi, std::floor(a) + 1.0);
            }
        };
        limit(s0, dsdx);
        limit(t0, dtdx);
        int k0 = int(lo), k1 = int(hi);
        // Guard the rounding at the span's ends with exact tests.
        auto inside = [&](int k) {
            const double s = s0 + dsdx * k, t = t0 + dtdx * k;
            return s >= 0.0 && s < 1.0 && t >= 0.0 && t < 1.0;
        };
        while (k0 < k1 && !inside(k0)) ++k0;
        while (k1 > k0 && !inside(k1 - 1)) --k1;
        if (k0 >= k1) continue;
        const double sAt = s0 + dsdx * k0, tAt = t0 + dtdx * k0;
        // 16.16 fixed point: the row needs no floating point (and no floor call) per pixel.
        int64_t u = int64_t((u0 + uS * sAt + uT * tAt) * 65536.0);
        int64_t v = int64_t((v0 + vS * sAt + vT * tAt) * 65536.0);
        const int64_t du = int64_t(dudx * 65536.0), dv = int64_t(dvdx * 65536.0);
        uint32_t* out = target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0 + k0);
        uint32_t* const end = out + (k1 - k0);
        if (additive) {
            for (; out != end; ++out, u += du, v += dv) {
                const uint32_t texel = texelAt(texels, u, v, texX0, texX1, texY0, texY1);
                const uint32_t a = div255((texel >> 24) * ca);
                if (a == 0) continue;
                const uint32_t d = *out;
                const uint32_t nr = std::min(255u, ((d >> 16) & 0xff) + div255(div255(((texel >> 16) & 0xff) * cr) * a));
                const uint32_t ng = std::min(255u, ((d >> 8) & 0xff) + div255(div255(((texel >> 8) & 0xff) * cg) * a));
                const uint32_t nb = std::min(255u, (d & 0xff) + div255(div255((texel & 0xff) * cb) * a));
                *out = (d & 0xff000000u) | (nr << 16) | (ng << 8) | nb;
            }
        } else if (untinted) {
            // The common sprite: no tint, full opacity. An opaque texel replaces the pixel;
            // the general formula gives the same values, only slower.
            for (; out != end; ++out, u += du, v += dv) {
                const uint32_t texel = texelAt(texels, u, v, texX0, texX1, texY0, texY1);
                const uint32_t a = texel >> 24;
                if (a == 255) {
                    *out = texel;
                    continue;
                }
                if (a == 0) continue;
                const uint32_t d = *out;
                const uint32_t ia = 255 - a;
                const uint32_t nr = div255(((texel >> 16) & 0xff) * a + ((d >> 16) & 0xff) * ia);
                const uint32_t ng = div255(((texel >> 8) & 0xff) * a + ((d >> 8) & 0xff) * ia);
                const uint32_t nb = div255((texel & 0xff) * a + (d & 0xff) * ia);
                const uint32_t na = a + div255((d >> 24) * ia);
                *out = (na << 24) | (nr << 16) | (ng << 8) | nb;
            }
        } else {
            for (; out != end; ++out, u += du, v += dv) {
                const uint32_t texel = texelAt(texels, u, v, texX0, texX1, texY0, texY1);
                const uint32_t a = div255((texel >> 24) * ca);
                if (a == 0) continue;
                const uint32_t d = *out;
                const uint32_t ia = 255 - a;
                const uint32_t nr = div255(div255(((texel >> 16) & 0xff) * cr) * a + ((d >> 16) & 0xff) * ia);
                const uint32_t ng = div255(div255(((texel >> 8) & 0xff) * cg) * a + ((d >> 8) & 0xff) * ia);
                const uint32_t nb = div255(div255((texel & 0xff) * cb) * a + (d & 0xff) * ia);
                const uint32_t na = a + div255((d >> 24) * ia);
                *out = (na << 24) | (nr << 16) | (ng << 8) | nb;
            }
        }
    }
    return true;
}

bool drawScaledCopy(const PixelBuffer& target, const PixelClip& clip, const TexelBuffer& texels, const PixelRect& src,
                    const PixelRect& dst, Color4B tint, bool additive) {
    if (dst.x < std::max(clip.x0, 0) || dst.y < std::max(clip.y0, 0) || dst.x + dst.w > std::min(clip.x1, target.width) ||
        dst.y + dst.h > std::min(clip.y1, target.height))
        return false;
    return drawScaledCopyWithin(target, clip, texels, src, dst, tint, additive);
}

bool drawScaledCopyWithin(const PixelBuffer& target, const PixelClip& clip, const TexelBuffer& texels,
                          const PixelRect& src, const PixelRect& dst, Color4B tint, bool additive) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || src.w > 65535 || src.h > 65535) return false;
    if (src.x < 0 || src.y < 0 || src.x + src.w > texels.width || src.y + src.h > texels.height) return false;
    // The rows and columns of dst that the clip and the target leave.
    const int col0 = std::max({clip.x0, 0, dst.x}) - dst.x;
    const int col1 = std::min({clip.x1, target.width, dst.x + dst.w}) - dst.x;
    const int row0 = std::max({clip.y0, 0, dst.y}) - dst.y;
    const int row1 = std::min({clip.y1, target.height, dst.y + dst.h}) - dst.y;
    if (col0 >= col1 || row0 >= row1) return true;
    if (src.w == 1 && src.h == 1) {
        drawUniformCopy(target, dst.x + col0, dst.x + col1, dst.y + row0, dst.y + row1,
                        texels.pixels[size_t(src.y) * size_t(texels.pitch) + size_t(src.x)], tint, additive);
        return true;
    }
    // Source steps in 16.16 fixed point; row and column j sample texel (j * step) >> 16.
    const uint32_t stepX = (uint32_t(src.w) << 16) / uint32_t(dst.w);
    const uint32_t stepY = (uint32_t(src.h) << 16) / uint32_t(dst.h);
    const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    const bool untinted = mr == 255 && mg == 255 && mb == 255 && ma == 255;
    // Row and column j sample from j * step + step / 2, wherever the clip starts.
    uint32_t posY = stepY / 2 + uint32_t(row0) * stepY;
    for (int row = row0; row < row1; ++row, posY += stepY) {
        const uint32_t* in = texels.pixels + size_t(src.y + int(posY >> 16)) * size_t(texels.pitch) + size_t(src.x);
        uint32_t* out = target.pixels + size_t(dst.y + row) * size_t(target.pitch) + size_t(dst.x + col0);
        uint32_t posX = stepX / 2 + uint32_t(col0) * stepX;
        int col = col0;
#if defined(__SSE2__)
        // Four pixels at a time, with the scalar loop's arithmetic (x / 255 rounded down is
        // (x * 0x8081) >> 23 for every 16-bit x). Runs of clear or opaque texels are common
        // (twinkles, sprites, backdrops) and the scalar loop's shortcuts apply to whole groups;
        // mixed groups take the blend, which gives those texels the shortcut's values.
        {
            const __m128i zero = _mm_setzero_si128();
            const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
            const __m128i tintLanes = _mm_set_epi16(short(ma), short(mr), short(mg), short(mb), short(ma), short(mr),
                                                    short(mg), short(mb));
            const bool opaqueCopies = untinted && !additive;
            for (; col + 4 <= col1; col += 4, out += 4) {
                const uint32_t t0 = in[posX >> 16];
                posX += stepX;
                const uint32_t t1 = in[posX >> 16];
                posX += stepX;
                const uint32_t t2 = in[posX >> 16];
                posX += stepX;
                const uint32_t t3 = in[posX >> 16];
                posX += stepX;
                const __m128i sp = _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
                const __m128i alpha = _mm_and_si128(sp, alphaBits);
                if (opaqueCopies && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sp);
                    continue;
                }
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
                __m128i slo = _mm_unpacklo_epi8(sp, zero), shi = _mm_unpackhi_epi8(sp, zero);
                if (!untinted) {
                    slo = div255Lanes(_mm_mullo_epi16(slo, tintLanes));
                    shi = div255Lanes(_mm_mullo_epi16(shi, tintLanes));
                }
                const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
                const __m128i lo = blendPair(slo, _mm_unpacklo_epi8(dp, zero), additive);
                const __m128i hi = blendPair(shi, _mm_unpackhi_epi8(dp, zero), additive);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
            }
        }
#endif
        for (; col < col1; ++col, posX += stepX, ++out) {
            const uint32_t texel = in[posX >> 16];
            // Shortcuts that the arithmetic below reaches as well: a clear texel leaves the
            // pixel as it is, an opaque untinted one replaces it when blending.
            const uint32_t alpha = texel >> 24;
            if (alpha == 0) continue;
            if (untinted && alpha == 255 && !additive) {
                *out = texel;
                continue;
            }
            uint32_t sr = (texel >> 16) & 0xff, sg = (texel >> 8) & 0xff, sb = texel & 0xff, sa = texel >> 24;
            sr = sr * mr / 255;
            sg = sg * mg / 255;
            sb = sb * mb / 255;
            sa = sa * ma / 255;
            if (sa < 255) {
                sr = sr * sa / 255;
                sg = sg * sa / 255;
                sb = sb * sa / 255;
            }
            *out = blendPixel(*out, sr, sg, sb, sa, additive);
        }
    }
    return true;
}

}  // namespace engine
