// The renderer's own software compositing (engine/render/AffineQuad.h): stretched and
// tinted copies must give exactly the pixels of SDL's blit they stand in for, and turned quads
// must put each texel where the turn takes it, covering each pixel once.
#include "engine/render/AffineQuad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace engine;

namespace {

// Owns one SDL surface for the length of a scope. The destructor frees it, so helpers such as
// fillRandom take a Surface by reference and the test keeps the one owner.
struct Surface {
    SDL_Surface* s;
    // ARGB8888 puts alpha in the top byte of each 32-bit word; the masks in fillRandom and the red
    // shift in the additive test rely on that layout.
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Surface() { SDL_FreeSurface(s); }
    uint32_t* px() const { return static_cast<uint32_t*>(s->pixels); }
    // SDL's pitch is in bytes and a pixel takes four, so pitch / 4 is the row stride in pixels: a
    // 40 pixel wide row of 160 bytes has a stride of 40.
    PixelBuffer buffer() const { return {px(), s->pitch / 4, s->w, s->h}; }
    TexelBuffer texels() const { return {px(), s->pitch / 4, s->w, s->h}; }
    // Copies whole strides, including any padding past w, so an index into the result must use
    // pitch / 4 per row and not the width.
    std::vector<uint32_t> copy() const { return std::vector<uint32_t>(px(), px() + s->pitch / 4 * s->h); }
};

// Random pixels with plenty of fully clear and fully opaque ones, as pictures have, in runs
// of one to nine so that whole groups of a row are clear or opaque as well as mixed.
void fillRandom(const Surface& s, unsigned seed) {
    // A fixed seed gives the same pixels in every run, so a difference can be reproduced.
    std::mt19937 rng(seed);
    auto kind = rng() % 4;
    int run = 0;
    // Walks the buffer as one line, so a run may cross from the end of one row into the next. With
    // run starting at 0, the first pixel already picks a kind and a length.
    for (int i = 0; i < s.s->pitch / 4 * s.s->h; ++i, --run) {
        if (run <= 0) {
            // Of the four kinds, 0 is clear and 1 is opaque; 2 and 3 keep the random alpha, so
            // about half the runs are mixed.
            kind = rng() % 4;
            run = int(rng() % 9) + 1;
        }
        uint32_t v = static_cast<uint32_t>(rng());
        // The alpha goes but the random colour stays, so a copy that let the colour of a clear
        // texel through would show as a difference.
        if (kind == 0) v &= 0x00ffffffu;
        if (kind == 1) v |= 0xff000000u;
        s.px()[i] = v;
    }
}

// One row of the table below. src lies within the 40 x 30 texture and dst within the 64 x 64
// target; a rectangle reaching past either would make drawScaledCopy return false and fail the
// test.
struct StretchCase {
    const char* what;
    SDL_Rect src, dst;
    Color4B tint;
    bool additive;
};

// Carries no state: it ties the table to the two parameterised tests, which both run for every
// case.
class StretchedCopy : public ::testing::TestWithParam<StretchCase> {};

}  // namespace

TEST_P(StretchedCopy, GivesTheSamePixelsAsSdlsScaledBlit) {
    const StretchCase& k = GetParam();
    Surface texture(40, 30), expected(64, 64), got(64, 64);
    fillRandom(texture, 1);
    fillRandom(expected, 2);
    // Blending reads what is already in the target, so both targets must start from the same
    // background. Copying pitch * h bytes makes any row padding equal too, which the full
    // comparison needs.
    std::memcpy(got.px(), expected.px(), size_t(expected.s->pitch) * size_t(expected.s->h));

    // SDL keeps blend mode, colour and alpha modulation on the source surface, so they are set
    // before the blit; drawScaledCopy gets the same settings as its tint and additive arguments.
    SDL_SetSurfaceBlendMode(texture.s, k.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(texture.s, k.tint.r, k.tint.g, k.tint.b);
    SDL_SetSurfaceAlphaMod(texture.s, k.tint.a);
    // SDL_BlitScaled writes the clipped rectangle back through its destination pointer, so it gets
    // copies and the case stays as it was.
    SDL_Rect src = k.src, dst = k.dst;
    ASSERT_EQ(SDL_BlitScaled(texture.s, &src, expected.s, &dst), 0) << SDL_GetError();

    const PixelClip clip{0, 0, 64, 64};
    ASSERT_TRUE(drawScaledCopy(got.buffer(), clip, texture.texels(), {k.src.x, k.src.y, k.src.w, k.src.h},
                               {k.dst.x, k.dst.y, k.dst.w, k.dst.h}, k.tint, k.additive));
    const auto a = expected.copy(), b = got.copy();
    // Counts over the whole buffer, so a pixel written outside dst counts as well, and a bad case
    // gives one message instead of thousands.
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0) << k.what << ": pixels differ from SDL's scaled blit";
}

// A copy redrawn in pieces (a partial frame's areas, a clipping node) must give the pixels
// of the whole copy inside each piece and leave the rest alone.
TEST_P(StretchedCopy, CutByAClipKeepsTheWholeCopysPixels) {
    const StretchCase& k = GetParam();
    Surface texture(40, 30), background(64, 64), whole(64, 64), cut(64, 64);
    fillRandom(texture, 3);
    fillRandom(background, 4);
    const auto before = background.copy();
    std::memcpy(whole.px(), before.data(), before.size() * 4);
    const PixelRect src{k.src.x, k.src.y, k.src.w, k.src.h}, dst{k.dst.x, k.dst.y, k.dst.w, k.dst.h};
    // The reference here is the renderer's own unclipped copy; the test above is what ties that
    // copy to SDL.
    ASSERT_TRUE(drawScaledCopy(whole.buffer(), {0, 0, 64, 64}, texture.texels(), src, dst, k.tint, k.additive));
    const auto full = whole.copy();
    // Odd edges (the two-pixel loop starts mid-pair), a thin strip, one reaching past the
    // target, one missing the copy.
    const PixelClip clips[] = {{7, 9, 23, 30}, {0, 31, 64, 32}, {13, -5, 80, 70}, {60, 60, 64, 64}};
    for (const PixelClip& clip : clips) {
        // Back to the untouched background before each clip, or pixels drawn for the previous one
        // would count as differences outside the current one.
        std::memcpy(cut.px(), before.data(), before.size() * 4);
        // Unlike drawScaledCopy, this call must accept a clip that cuts the copy or reaches past
        // the target, and also return true when the two do not meet: the first case ends at x =
        // 34, y = 27, clear of the clip that starts at 60, 60.
        ASSERT_TRUE(drawScaledCopyWithin(cut.buffer(), clip, texture.texels(), src, dst, k.tint, k.additive));
        const auto got = cut.copy();
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Clip edges are half open, x1 and y1 being the first column and row outside: {0,
                // 31, 64, 32} is row 31 alone.
                const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                const size_t i = size_t(y) * size_t(cut.s->pitch / 4) + size_t(x);
                differing += got[i] != (inside ? full[i] : before[i]);
            }
        EXPECT_EQ(differing, 0) << k.what << ", clip " << clip.x0 << "," << clip.y0 << " to " << clip.x1 << ","
                                << clip.y1;
    }
}

// The text is what a failure prints. Beside general scaling and tinting, the cases take sizes with
// edges of their own: equal sizes, equal width with 15 rows grown to 45, targets one, three and
// five pixels wide, a copy ending at the last pixel of a row, and single texels that are clear,
// mixed or opaque. A new case must keep dst within 64 x 64.
INSTANTIATE_TEST_SUITE_P(
    Table, StretchedCopy,
    ::testing::Values(StretchCase{"shrunk, untinted", {0, 0, 40, 30}, {3, 5, 31, 22}, {255, 255, 255, 255}, false},
                      StretchCase{"grown, untinted", {4, 2, 20, 16}, {0, 0, 57, 41}, {255, 255, 255, 255}, false},
                      StretchCase{"shrunk, fading", {0, 0, 40, 30}, {10, 10, 25, 19}, {255, 255, 255, 97}, false},
                      StretchCase{"tinted", {5, 5, 30, 20}, {1, 2, 33, 27}, {250, 120, 30, 255}, false},
                      StretchCase{"tinted and fading", {0, 0, 40, 30}, {8, 4, 50, 44}, {40, 200, 180, 140}, false},
                      StretchCase{"additive", {0, 0, 40, 30}, {2, 2, 24, 18}, {255, 200, 60, 200}, true},
                      StretchCase{"one row", {3, 7, 17, 1}, {0, 30, 60, 3}, {255, 255, 255, 255}, false},
                      StretchCase{"same size, tinted", {2, 3, 30, 20}, {9, 9, 30, 20}, {200, 100, 50, 255}, false},
                      StretchCase{"same size, fading", {0, 0, 40, 30}, {4, 1, 40, 30}, {255, 255, 255, 120}, false},
                      StretchCase{"same size, additive", {0, 0, 40, 30}, {0, 0, 40, 30}, {90, 255, 200, 170}, true},
                      StretchCase{"untinted, additive", {1, 0, 39, 30}, {5, 3, 45, 37}, {255, 255, 255, 255}, true},
                      StretchCase{"same width, untinted", {0, 0, 40, 15}, {3, 2, 40, 45}, {255, 255, 255, 255}, false},
                      StretchCase{"untinted, to the row's last pixel", {0, 0, 40, 30}, {21, 0, 43, 64},
                                  {255, 255, 255, 255}, false},
                      StretchCase{"untinted, one column", {6, 0, 3, 30}, {63, 1, 1, 50}, {255, 255, 255, 255}, false},
                      StretchCase{"untinted, three columns", {6, 0, 7, 30}, {10, 1, 3, 50}, {255, 255, 255, 255}, false},
                      StretchCase{"untinted, five columns", {0, 4, 40, 9}, {58, 1, 5, 50}, {255, 255, 255, 255},
                                  true},
                      StretchCase{"one texel, fading", {7, 7, 1, 1}, {3, 4, 41, 33}, {255, 255, 255, 90}, false},
                      StretchCase{"one texel, tinted", {1, 0, 1, 1}, {0, 1, 64, 29}, {30, 160, 250, 255}, false},
                      StretchCase{"one opaque texel, untinted", {12, 0, 1, 1}, {5, 9, 7, 50}, {255, 255, 255, 255},
                                  false},
                      StretchCase{"one translucent texel, untinted", {0, 1, 1, 1}, {1, 1, 62, 5}, {255, 255, 255, 255},
                                  false},
                      StretchCase{"one clear texel", {6, 0, 1, 1}, {0, 0, 64, 64}, {255, 255, 255, 255}, false},
                      StretchCase{"one texel, additive", {2, 25, 1, 1}, {9, 0, 43, 61}, {200, 255, 90, 255}, true}));

// A plain test under the same suite name: the table's cases run as Table/StretchedCopy, so the two
// do not clash. It checks the return value, by which the caller learns that the copy was refused.
TEST(StretchedCopy, LeavesCopiesReachingPastTheClipToSdl) {
    Surface texture(8, 8), target(16, 16);
    const PixelClip clip{0, 0, 12, 16};
    // The copy covers x from 6 to 16 while the clip ends at 12, though the target itself would
    // have room for it.
    EXPECT_FALSE(drawScaledCopy(target.buffer(), clip, texture.texels(), {0, 0, 8, 8}, {6, 0, 10, 10},
                                {255, 255, 255, 255}, false));
    // Here the destination fits, but the source runs from 4 to 12 in a texture 8 wide.
    EXPECT_FALSE(drawScaledCopy(target.buffer(), {0, 0, 16, 16}, texture.texels(), {4, 4, 8, 8}, {0, 0, 10, 10},
                                {255, 255, 255, 255}, false))
        << "the source rectangle reaches past the texture";
}

TEST(TurnedQuad, PutsEveryTexelWhereAQuarterTurnTakesIt) {
    // A 3 x 2 picture of distinct opaque texels, turned a quarter clockwise (on screen,
    // y down) onto pixels 10..12 x 20..22: texel (tx, ty) lands on (11 - ty, 20 + tx).
    Surface texture(3, 2), target(32, 32);
    // The blue values run from 0x10 to 0x60, all different, so a misplaced texel cannot pass for
    // its neighbour.
    for (int i = 0; i < 6; ++i) texture.px()[i] = 0xff000000u | uint32_t(0x10 * (i + 1));
    std::memset(target.px(), 0, size_t(target.s->pitch) * 32);
    AffineQuad q;
    // A point of the quad is origin + s * edgeS + t * edgeT with s and t from 0 to 1. The centre
    // of texel (0, 0) has s = 1/6 and t = 1/4, which gives (11.5, 20.5), the centre of pixel (11,
    // 20).
    q.origin = Vec2(12.f, 20.f);  // the picture's top-left corner
    q.edgeS = Vec2(0.f, 3.f);     // along the picture's rows
    q.edgeT = Vec2(-2.f, 0.f);    // down its columns
    // Texture coordinates are fractions of the picture, so these two vectors span all of it as s
    // and t go from 0 to 1.
    q.uvOrigin = Vec2(0.f, 0.f);
    q.uvS = Vec2(1.f, 0.f);
    q.uvT = Vec2(0.f, 1.f);
    ASSERT_TRUE(drawAffineQuad(target.buffer(), {0, 0, 32, 32}, texture.texels(), q, {255, 255, 255, 255}, false));
    int drawn = 0;
    // Counting over the whole target shows that nothing was drawn outside the six expected pixels;
    // the loop after it checks which texel each of them holds.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) drawn += target.px()[y * (target.s->pitch / 4) + x] != 0;
    EXPECT_EQ(drawn, 6);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            EXPECT_EQ(target.px()[(20 + tx) * (target.s->pitch / 4) + (11 - ty)], texture.px()[ty * 3 + tx])
                << "texel " << tx << "," << ty;
}

TEST(TurnedQuad, NeighbouringQuadsCoverEachPixelOnce) {
    // Two halves of a turned square drawn additively at low intensity: a pixel drawn twice
    // would be twice as bright.
    Surface texture(1, 1), target(64, 64);
    texture.px()[0] = 0xffffffffu;
    std::memset(target.px(), 0, size_t(target.s->pitch) * 64);
    // The two edges are at right angles and both about 20 long, so the square covers roughly 399
    // pixels.
    const Vec2 o(32.f, 8.f), along(17.3f, 10.f), across(-10.f, 17.3f);
    const Vec2 half(along.x * 0.5f, along.y * 0.5f);
    AffineQuad a{o, half, across, {0, 0}, {1, 0}, {0, 1}};
    // Starts exactly where the first quad ends, at (40.65, 13), so both share one slanted edge
    // that runs through the middle of pixels.
    AffineQuad b{Vec2(o.x + half.x, o.y + half.y), half, across, {0, 0}, {1, 0}, {0, 1}};
    // At alpha 40 an additive white texel raises black to 40; a second draw on the same pixel
    // would make it 80, which is what the test for more than 40 finds.
    const Color4B dim{255, 255, 255, 40};
    ASSERT_TRUE(drawAffineQuad(target.buffer(), {0, 0, 64, 64}, texture.texels(), a, dim, true));
    ASSERT_TRUE(drawAffineQuad(target.buffer(), {0, 0, 64, 64}, texture.texels(), b, dim, true));
    int lit = 0, twice = 0;
    for (int i = 0; i < 64 * (target.s->pitch / 4); ++i) {
        const uint32_t red = (target.px()[i] >> 16) & 0xff;
        lit += red != 0;
        twice += red > 40;
    }
    // Without a lower bound the test would also pass if nothing were drawn.
    EXPECT_GT(lit, 300);
    EXPECT_EQ(twice, 0);
}

// A translucent fill is drawn as one white texel stretched and tinted with the colour; it
// must equal SDL's own blended fill.
TEST(TranslucentFill, IsSdlsBlendedFillAsAStretchedTintedTexel) {
    // Alphas 1 and 254 sit next to the ends of the range, where a difference in rounding would
    // show.
    const Color4B colours[] = {{0, 0, 0, 128}, {20, 10, 40, 200}, {255, 255, 255, 1}, {250, 130, 7, 254}};
    for (const Color4B& c : colours) {
        Surface expected(48, 40), got(48, 40);
        fillRandom(expected, 7);
        std::memcpy(got.px(), expected.px(), size_t(expected.s->pitch) * size_t(expected.s->h));
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected.s);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        const SDL_Rect rect{3, 5, 40, 31};
        SDL_RenderFillRect(sdl, &rect);
        // SDL may queue drawing commands, so the fill is flushed into the surface before the
        // renderer goes and the pixels are read.
        SDL_RenderFlush(sdl);
        SDL_DestroyRenderer(sdl);

        // A buffer of stride, width and height 1. White times the tint gives the tint itself, so
        // the stretched texel carries the fill colour and its alpha.
        const uint32_t white = 0xffffffffu;
        ASSERT_TRUE(drawScaledCopy(got.buffer(), {0, 0, 48, 40}, {&white, 1, 1, 1}, {0, 0, 1, 1}, {3, 5, 40, 31}, c,
                                   false));
        EXPECT_TRUE(expected.copy() == got.copy())
            << "fill of (" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ") differs from SDL's";
    }
}
