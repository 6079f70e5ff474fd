// The SDL backend drawn off-screen: y flip and letterbox bars, blend modes, vertex colours,
// nested clips, textures and screenshots, read back from the surface's pixels.
#include "engine/render/SdlRenderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "support/Scratch.h"

using namespace engine;

namespace {

// Reads one pixel of the off-screen surface. Here y counts down from the top row, the opposite of
// design y, so a shape at the bottom of the design is looked for at a high y.
Color4B pixel(const SdlRenderer& r, int x, int y) {
    SDL_Surface* s = r.offscreenSurface();
    // The pitch is in bytes and may exceed the width times four, so the row is found on a byte
    // pointer before the cast to 32-bit pixels.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    Color4B c;
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

std::string str(const Color4B& c) {
    // The longest text, "(255,255,255,255)", takes 18 bytes with its terminator.
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return buf;
}

// Compares channel by channel, alpha included; a tolerance of 0 asks for the exact colour. A
// mismatch is reported without ending the test, so the remaining probes still run.
void expectNear(const Color4B& got, const Color4B& want, int tol, const char* where) {
    // The byte channels are promoted to int before subtracting, so 0 - 255 gives -255 and not a
    // wrapped value.
    bool ok = std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
              std::abs(got.a - want.a) <= tol;
    EXPECT_TRUE(ok) << where << ": expected " << str(want) << ", got " << str(got);
}

// Two triangles covering a design rectangle in one colour, texture coordinates 0..1.
void quad(SdlRenderer& r, const Rect& d, Color4B c, BlendMode mode = BlendMode::Normal, const Texture* t = nullptr) {
    // The bottom corners get v = 1 and the top ones v = 0, because texture rows run downwards
    // while design y runs upwards. This draws a picture upright.
    Vertex bl{{d.getMinX(), d.getMinY()}, c, {0, 1}}, br{{d.getMaxX(), d.getMinY()}, c, {1, 1}};
    Vertex tl{{d.getMinX(), d.getMaxY()}, c, {0, 0}}, tr{{d.getMaxX(), d.getMaxY()}, c, {1, 0}};
    // Both triangles share the diagonal from bottom left to top right.
    Vertex v[6] = {bl, br, tr, bl, tr, tl};
    r.drawTriangles(t, v, 6, mode);
}

const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};

}  // namespace

TEST(SdlRenderer, LetterboxesDesignUnitsInAFrameOfAnotherShapeWithYUp) {
    // 200 x 150 pixels for the 640 x 960 design: scale 5/32, the picture 100 x 150 from x = 50.
    auto r = SdlRenderer::createOffscreen(200, 150);
    // Stops the test here on a null renderer, which the lines below would dereference.
    ASSERT_TRUE(r);
    r->setDesignSize({640, 960});
    EXPECT_EQ(r->frameSize(), Size(200, 150));
    const Color4B blue{0, 0, 255, 255};
    r->beginFrame(blue);
    // At 5/32 this is 50 x 75 pixels, columns 50 to 99 and rows 75 to 149, so the probe at (98,
    // 76) sits just inside its top-right corner.
    quad(*r, Rect(0, 0, 320, 480), kRed);      // the bottom-left quarter of the design
    // Unclipped, this would span pixels -50 to 250 across the whole frame. It is about 8 pixels
    // high, from row 142 down, which is why the bars are probed again at row 148.
    quad(*r, Rect(-640, 0, 1920, 50), kRed);   // reaches past the picture: stays inside it
    r->endFrame();
    expectNear(pixel(*r, 55, 140), kRed, 0, "bottom-left of the picture");
    expectNear(pixel(*r, 98, 76), kRed, 0, "just inside the quarter");
    expectNear(pixel(*r, 55, 10), blue, 0, "top-left of the picture is cleared");
    expectNear(pixel(*r, 140, 100), blue, 0, "bottom-right quarter is cleared");
    // The bars must be black and not the blue given to beginFrame: the clear colour belongs to the
    // picture alone.
    expectNear(pixel(*r, 20, 75), kBlack, 0, "left bar");
    expectNear(pixel(*r, 20, 148), kBlack, 0, "left bar beside a fill that reaches past the picture");
    expectNear(pixel(*r, 180, 148), kBlack, 0, "right bar");
}

TEST(SdlRenderer, NormalBlendIsStraightAlphaAndAdditiveAdds) {
    auto r = SdlRenderer::createOffscreen(64, 96);
    ASSERT_TRUE(r);
    // The frame has the shape of the design, so there are no bars and ten design units make one
    // pixel.
    r->setDesignSize({640, 960});
    r->beginFrame({100, 0, 0, 255});
    quad(*r, Rect(0, 0, 320, 960), {255, 255, 255, 128}, BlendMode::Normal);
    quad(*r, Rect(320, 0, 320, 960), {0, 100, 0, 255}, BlendMode::Additive);
    r->endFrame();
    // With alpha 128/255, about 0.502, red becomes 255 * 0.502 + 100 * 0.498 = 178, and green and
    // blue 128. The tolerance leaves room for rounding in the blend.
    expectNear(pixel(*r, 10, 50), {178, 128, 128, 255}, 3, "half-transparent white over dark red");
    // Column 50 is design x 500 and up, in the right half, where the sums are 100 + 0 red and 0 +
    // 100 green.
    expectNear(pixel(*r, 50, 50), {100, 100, 0, 255}, 2, "green added to dark red");
}

TEST(SdlRenderer, InterpolatesVertexColoursOfUntexturedTriangles) {
    auto r = SdlRenderer::createOffscreen(64, 96);
    ASSERT_TRUE(r);
    r->setDesignSize({640, 960});
    r->beginFrame(kBlack);
    // Red on both left corners and blue on both right ones gives a purely horizontal ramp, equal
    // in the two triangles, so the diagonal between them must not show.
    Vertex v[6] = {{{0, 0}, {255, 0, 0, 255}, {}},   {{640, 0}, {0, 0, 255, 255}, {}},
                   {{640, 960}, {0, 0, 255, 255}, {}}, {{0, 0}, {255, 0, 0, 255}, {}},
                   {{640, 960}, {0, 0, 255, 255}, {}}, {{0, 960}, {255, 0, 0, 255}, {}}};
    r->drawTriangles(nullptr, v, 6, BlendMode::Normal);
    r->endFrame();
    // Column 1 is about 2% along the ramp, so red is near 249; column 62 mirrors that in blue.
    // Column 32 is half way, near 127 of both, and the wide bounds leave room for how the blend is
    // rounded.
    Color4B left = pixel(*r, 1, 48), right = pixel(*r, 62, 48), mid = pixel(*r, 32, 48);
    EXPECT_GT(left.r, 230) << str(left);
    EXPECT_GT(right.b, 230) << str(right);
    EXPECT_TRUE(mid.r > 80 && mid.r < 180 && mid.b > 80 && mid.b < 180) << "middle should be a mix, got " << str(mid);
}

TEST(SdlRenderer, NestedClipsIntersectAndPopRestoresTheOuterOne) {
    auto r = SdlRenderer::createOffscreen(64, 96);
    ASSERT_TRUE(r);
    r->setDesignSize({640, 960});
    r->beginFrame(kBlack);
    r->pushClip(Rect(0, 0, 320, 960));      // left half
    // The intersection is design x 160..320 and y 480..960, which is pixel columns 16 to 31 and
    // rows 0 to 47. The probes at columns 8, 24 and 40 fall in the outer clip, in both, and in the
    // inner one.
    r->pushClip(Rect(160, 480, 480, 480));  // top right, overlapping the left half in x 160..320
    quad(*r, Rect(0, 0, 640, 960), kRed);
    // Must bring back the left half, neither the full frame nor the intersection: the green strip
    // has to show at column 10 and stay away from column 50.
    r->popClip();
    quad(*r, Rect(0, 0, 640, 240), {0, 255, 0, 255});  // bottom strip, clipped to the left half
    // Lies wholly right of the left half, so the intersection is already empty at this point.
    r->pushClip(Rect(500, 0, 100, 100));
    r->pushClip(Rect(0, 800, 100, 100));  // disjoint from its outer clip: draws nothing
    // If an empty clip were taken for no clip at all, this full-frame fill would turn the probe at
    // (5, 5) blue.
    quad(*r, Rect(0, 0, 640, 960), {0, 0, 255, 255});
    // These three pops match the two pushes just above and the left half from the start, so the
    // frame ends with no clip left.
    r->popClip();
    r->popClip();
    r->popClip();
    r->endFrame();
    expectNear(pixel(*r, 24, 20), kRed, 0, "inside both clips");
    expectNear(pixel(*r, 8, 20), kBlack, 0, "inside the outer clip only");
    expectNear(pixel(*r, 40, 20), kBlack, 0, "inside the inner clip only");
    expectNear(pixel(*r, 10, 90), {0, 255, 0, 255}, 0, "strip after the pop");
    expectNear(pixel(*r, 50, 90), kBlack, 0, "strip outside the outer clip");
    expectNear(pixel(*r, 5, 5), kBlack, 0, "empty intersection draws nothing");
}

TEST(SdlRenderer, LoadsPngAndJpegAndDrawsTheirPixels) {
    std::string dir = testsupport::programScratch().path();
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(img);
    auto* px = static_cast<uint32_t*>(img->pixels);
    px[0] = SDL_MapRGBA(img->format, 0, 255, 0, 255);
    px[1] = SDL_MapRGBA(img->format, 0, 0, 255, 0);  // fully transparent right half
    ASSERT_EQ(IMG_SavePNG(img, (dir + "/test_app_tex.png").c_str()), 0);
    // JPEG is lossy and has no alpha, so the drawing checks below use the PNG and this file is
    // tested for loading and width alone.
    ASSERT_EQ(IMG_SaveJPG(img, (dir + "/test_app_tex.jpg").c_str(), 90), 0);
    SDL_FreeSurface(img);

    auto r = SdlRenderer::createOffscreen(64, 96);
    ASSERT_TRUE(r);
    r->setDesignSize({640, 960});
    auto png = r->loadTexture(dir + "/test_app_tex.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 2);
    EXPECT_EQ(png->height(), 1);
    auto jpg = r->loadTexture(dir + "/test_app_tex.jpg");
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->width(), 2);
    // A missing file must come back as a null texture.
    EXPECT_EQ(r->loadTexture(dir + "/no-such-image.png"), nullptr);

    r->beginFrame(kRed);
    // Covers the lower half, rows 48 to 95. Each texel is 32 pixels wide: green on the left,
    // transparent on the right.
    quad(*r, Rect(0, 0, 640, 480), {255, 255, 255, 255}, BlendMode::Normal, png.get());
    quad(*r, Rect(0, 480, 640, 480), {255, 255, 255, 128}, BlendMode::Normal, png.get());  // tinted by opacity
    r->endFrame();
    // Columns 8 and 56 lie outside the texel centres at 16 and 48, so sampling does not mix the
    // two texels at these probes.
    expectNear(pixel(*r, 8, 80), {0, 255, 0, 255}, 0, "opaque texel");
    expectNear(pixel(*r, 56, 80), kRed, 0, "transparent texel shows the background");
    // The vertex alpha scales an opaque green texel to 128/255, leaving 127 of the red background
    // beside 128 of green.
    expectNear(pixel(*r, 8, 20), {127, 128, 0, 255}, 3, "opaque texel at half vertex alpha");
}

TEST(SdlRenderer, TrianglesAndRectanglesSampleTheSameTexels) {
    // Texels 0..2 of a four-texel strip of rising red, drawn as a plain rectangle (copy
    // path) and with slightly different vertex colours (triangle path): both must show
    // three equal bands, as an atlas frame away from the texture's edge would.
    std::string path = testsupport::programScratch() / "bands.png";
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(img);
    // The reds are 10, 70, 130 and 190, so a neighbouring texel that bleeds in shifts the value
    // well past the tolerance of 1.
    for (int i = 0; i < 4; ++i)
        static_cast<uint32_t*>(img->pixels)[i] = SDL_MapRGBA(img->format, static_cast<uint8_t>(60 * i + 10), 0, 0, 255);
    ASSERT_EQ(IMG_SavePNG(img, path.c_str()), 0);
    SDL_FreeSurface(img);
    // 60 pixels for 640 units is the tighter fit, so the picture is 60 x 90 with bars of 3 rows
    // above and below. Three texels over 60 columns give bands of exactly 20.
    auto r = SdlRenderer::createOffscreen(60, 96);
    ASSERT_TRUE(r);
    r->setDesignSize({640, 960});
    auto tex = r->loadTexture(path);
    ASSERT_TRUE(tex);
    r->beginFrame(kBlack);
    // One step of blue is enough to make the corner colours unequal. It cannot disturb the check,
    // which reads red.
    Color4B a{255, 255, 255, 255}, b{255, 255, 254, 255};
    // u ends at 0.75, after three of the four texels. The fourth, with red 190, must not show at
    // the right edge.
    Vertex top[6] = {{{0, 480}, a, {0, 1}}, {{640, 480}, a, {0.75f, 1}}, {{640, 960}, a, {0.75f, 0}},
                     {{0, 480}, a, {0, 1}}, {{640, 960}, a, {0.75f, 0}}, {{0, 960}, a, {0, 0}}};
    Vertex bottom[6] = {{{0, 0}, a, {0, 1}},   {{640, 0}, b, {0.75f, 1}}, {{640, 480}, a, {0.75f, 0}},
                        {{0, 0}, a, {0, 1}},   {{640, 480}, a, {0.75f, 0}}, {{0, 480}, b, {0, 0}}};
    r->drawTriangles(tex.get(), top, 6, BlendMode::Normal);
    r->drawTriangles(tex.get(), bottom, 6, BlendMode::Normal);
    r->endFrame();
    // Row 20 lies in the upper quad and row 70 in the lower one.
    for (int y : {20, 70}) {
        for (int band = 0; band < 3; ++band) {
            // Two columns near the two ends of each band, where smoothing would show: in band 0,
            // column 17 would blend to about 32 where 10 is wanted.
            for (int x : {band * 20 + 2, band * 20 + 17}) {
                int got = pixel(*r, x, y).r, want = 60 * band + 10;
                EXPECT_NEAR(got, want, 1) << "pixel (" << x << "," << y << ") of band " << band;
            }
        }
    }
}

TEST(SdlRenderer, MirroredTextureCoordinatesFlipTheCopy) {
    // A 2 x 2 picture: red, green on the top row; blue, white below.
    std::string path = testsupport::programScratch() / "quadrants.png";
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(img);
    auto* px = static_cast<uint32_t*>(img->pixels);
    // The pitch is in bytes, so dividing by four gives the distance between rows in pixels;
    // px[stride] starts the second row.
    const int stride = img->pitch / 4;
    px[0] = SDL_MapRGBA(img->format, 255, 0, 0, 255);
    px[1] = SDL_MapRGBA(img->format, 0, 255, 0, 255);
    px[stride] = SDL_MapRGBA(img->format, 0, 0, 255, 255);
    px[stride + 1] = SDL_MapRGBA(img->format, 255, 255, 255, 255);
    ASSERT_EQ(IMG_SavePNG(img, path.c_str()), 0);
    SDL_FreeSurface(img);
    auto r = SdlRenderer::createOffscreen(64, 96);
    ASSERT_TRUE(r);
    r->setDesignSize({640, 960});
    auto tex = r->loadTexture(path);
    ASSERT_TRUE(tex);
    // Each case names the texel that must land in the top-left corner: a flip in x brings the
    // green of the top right there, a flip in y the blue of the bottom left, and both the white.
    struct Case {
        bool flipX, flipY;
        Color4B topLeft;
    } cases[] = {{false, false, {255, 0, 0, 255}},
                 {true, false, {0, 255, 0, 255}},
                 {false, true, {0, 0, 255, 255}},
                 {true, true, {255, 255, 255, 255}}};
    for (const Case& c : cases) {
        // A flip swaps the texture coordinates and leaves the positions alone. With flipX, u0 is 1
        // and u1 is 0, so u falls from left to right.
        float u0 = c.flipX ? 1.f : 0.f, u1 = 1.f - u0, vTop = c.flipY ? 1.f : 0.f, vBottom = 1.f - vTop;
        Color4B w{255, 255, 255, 255};
        Vertex bl{{0, 0}, w, {u0, vBottom}}, br{{640, 0}, w, {u1, vBottom}};
        Vertex tl{{0, 960}, w, {u0, vTop}}, tr{{640, 960}, w, {u1, vTop}};
        Vertex v[6] = {bl, br, tr, bl, tr, tl};
        r->beginFrame(kBlack);
        r->drawTriangles(tex.get(), v, 6, BlendMode::Normal);
        r->endFrame();
        std::string where = std::string("flipX=") + (c.flipX ? "1" : "0") + " flipY=" + (c.flipY ? "1" : "0");
        // Each texel covers 32 x 48 pixels, so (5, 5) is well inside the top-left one and the
        // colour must match exactly.
        expectNear(pixel(*r, 5, 5), c.topLeft, 0, where.c_str());
    }
}

namespace {

// A w x h picture of one colour; with `oddColumn`, one more column of another colour on
// the right, so that the same texels can be drawn from a picture that is not one colour.
std::string writeFlatPicture(const std::string& name, Color4B c, int w, int h, bool oddColumn) {
    std::string path = testsupport::programScratch() / name;
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, w + (oddColumn ? 1 : 0), h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < img->w; ++x)
            static_cast<uint32_t*>(img->pixels)[y * img->w + x] =
                x < w ? SDL_MapRGBA(img->format, c.r, c.g, c.b, c.a) : SDL_MapRGBA(img->format, 9, 99, 199, 255);
    IMG_SavePNG(img, path.c_str());
    SDL_FreeSurface(img);
    return path;
}

struct FlatCase {
    const char* what;
    Color4B picture;
    Color4B vertex;     // tint and opacity
    float turn;         // degrees; 0 takes the copy path
    float scale;
    // Decides the expected pixelWidth(): 1 when the picture is reduced to one texel, its full
    // width when it is not.
    bool oneTexel;      // translucent pictures stay whole
};

class OneColourPicture : public ::testing::TestWithParam<FlatCase> {};

}  // namespace

// A picture of one opaque colour is kept as a single texel: it must keep its size and draw
// exactly what its full-size pixels draw, whichever path the quad takes.
TEST_P(OneColourPicture, KeepsItsSizeAndDrawsLikeItsFullPixels) {
    const FlatCase& k = GetParam();
    const int w = 40, h = 60;
    auto flat = writeFlatPicture("flat.png", k.picture, w, h, false);
    auto mixed = writeFlatPicture("flat_odd.png", k.picture, w, h, true);
    auto r = SdlRenderer::createOffscreen(96, 128);
    ASSERT_TRUE(r);
    // The design size equals the frame, so one unit is one pixel. Unturned, the 40 x 60 quad
    // around (48, 64) has its edges on whole pixels.
    r->setDesignSize({96, 128});
    auto one = r->loadTexture(flat);
    auto full = r->loadTexture(mixed);
    ASSERT_TRUE(one && full);
    EXPECT_EQ(one->width(), w);
    EXPECT_EQ(one->height(), h);
    // width() reports the size of the picture, which layout relies on, while pixelWidth() tells
    // how many texels are really stored.
    EXPECT_EQ(static_cast<const SdlTexture*>(one.get())->pixelWidth(), k.oneTexel ? 1 : w);

    // Draws one frame with the given texture and returns a copy of its bytes. Geometry, tint and
    // background are the same for both calls; only the texture and its right-hand u differ.
    auto frame = [&](const Texture* t, float uMax) {
        r->beginFrame({30, 60, 90, 255});
        const float rad = k.turn * 3.14159265f / 180.f, cs = std::cos(rad) * k.scale, sn = std::sin(rad) * k.scale;
        // Turns and scales a point around the frame's centre. With a turn of 0, sn is 0 and the
        // sides stay parallel to the axes.
        auto at = [&](float x, float y) { return Vec2(48.f + x * cs - y * sn, 64.f + x * sn + y * cs); };
        const float hw = w / 2.f, hh = h / 2.f;
        Vertex bl{at(-hw, -hh), k.vertex, {0, 1}}, br{at(hw, -hh), k.vertex, {uMax, 1}};
        Vertex tl{at(-hw, hh), k.vertex, {0, 0}}, tr{at(hw, hh), k.vertex, {uMax, 0}};
        Vertex v[6] = {bl, br, tl, br, tr, tl};
        r->drawTriangles(t, v, 6, BlendMode::Normal);
        r->endFrame();
        SDL_Surface* s = r->offscreenSurface();
        // The bytes are copied out because the second call draws over the same surface.
        return std::vector<uint8_t>(static_cast<uint8_t*>(s->pixels), static_cast<uint8_t*>(s->pixels) + s->pitch * s->h);
    };
    const auto fromOne = frame(one.get(), 1.f);
    // The wider picture has 41 columns, so u stops at 40/41 and leaves the odd column out.
    const auto fromFull = frame(full.get(), float(w) / float(w + 1));
    // The comparison is exact over the whole frame, background included, so a quad that covers one
    // pixel more or less fails too.
    EXPECT_TRUE(fromOne == fromFull) << k.what << ": the single texel draws other pixels";
}

// Opaque pictures expect one texel and translucent ones keep their full size. Both kinds are drawn
// unturned and turned by 30 degrees, and the vertex alpha varies independently of the picture's
// own alpha.
INSTANTIATE_TEST_SUITE_P(
    Table, OneColourPicture,
    ::testing::Values(FlatCase{"opaque white", {255, 255, 255, 255}, {255, 255, 255, 255}, 0.f, 1.f, true},
                      FlatCase{"opaque white fading", {255, 255, 255, 255}, {255, 255, 255, 100}, 0.f, 1.f, true},
                      FlatCase{"tinted", {255, 255, 255, 255}, {200, 120, 40, 255}, 0.f, 1.f, true},
                      FlatCase{"translucent picture", {250, 200, 100, 140}, {255, 255, 255, 255}, 0.f, 1.f, false},
                      FlatCase{"translucent picture fading", {250, 200, 100, 140}, {255, 255, 255, 77}, 0.f, 1.f, false},
                      FlatCase{"scaled", {255, 255, 255, 255}, {255, 255, 255, 180}, 0.f, 1.5f, true},
                      FlatCase{"turned", {255, 255, 255, 255}, {255, 255, 255, 180}, 30.f, 1.f, true},
                      FlatCase{"translucent turned", {250, 200, 100, 140}, {255, 255, 255, 255}, 30.f, 1.f, false}));

TEST(SdlRenderer, ScreenshotNeedsAFinishedFrameAndWritesAPng) {
    std::string path = testsupport::programScratch() / "shot.png";
    // Removes a file left at this path, so that the image loaded below comes from this test.
    std::remove(path.c_str());
    auto r = SdlRenderer::createOffscreen(32, 48);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->saveScreenshot(path)) << "no frame drawn yet";
    r->beginFrame({10, 20, 30, 255});
    r->endFrame();
    ASSERT_TRUE(r->saveScreenshot(path));
    // Loading the file again shows that it is a readable image of the frame's size, beyond
    // saveScreenshot returning true.
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 32);
    EXPECT_EQ(shot->h, 48);
    SDL_FreeSurface(shot);
    // The folder does not exist, so writing fails and that must be reported as false, although a
    // finished frame is there.
    EXPECT_FALSE(r->saveScreenshot(std::string(GLIMZO_BINARY_DIR) + "/no-such-dir/shot.png"));
}

TEST(SdlRenderer, TextureOutlivingItsRendererIsSafeToDestroy) {
    std::string path = testsupport::programScratch() / "tex2.png";
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(img);
    ASSERT_EQ(IMG_SavePNG(img, path.c_str()), 0);
    SDL_FreeSurface(img);
    // Declared outside the block so that the texture is still held when the renderer is destroyed
    // at its end.
    std::unique_ptr<Texture> tex;
    {
        // SDL frees a renderer's textures together with the renderer, so the texture object must
        // not hand its SDL handle back a second time afterwards.
        auto r = SdlRenderer::createOffscreen(8, 8);
        ASSERT_TRUE(r);
        tex = r->loadTexture(path);
        ASSERT_TRUE(tex);
    }
    tex.reset();  // the sanitizer build catches a second free here
}

TEST(SdlRenderer, OffscreenRejectsAnEmptySize) { EXPECT_EQ(SdlRenderer::createOffscreen(0, 10), nullptr); }

TEST(SdlRenderer, WindowModeDrawsAndReadsBackWhenADisplayExists) {
    // Tests run with SDL's dummy video driver, which has windows but no renderer for them
    // on some builds; skip where no window renderer can be made.
    auto r = SdlRenderer::createWindow("glimzo test", 64, 96);
    if (!r) GTEST_SKIP() << "no video display for a window";
    r->setDesignSize({640, 960});
    r->beginFrame(kBlack);
    quad(*r, Rect(0, 0, 640, 480), kRed);
    r->endFrame();
    std::string path = testsupport::programScratch() / "window.png";
    ASSERT_TRUE(r->saveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_TRUE(shot);
    // The loaded PNG may come in another pixel layout; converting it lets the lookup below read
    // four bytes per pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_TRUE(rgba);
    auto at = [&](int x, int y) {
        Color4B c;
        SDL_GetRGBA(static_cast<uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x], rgba->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    // Uses the height of the screenshot itself, so the bottom probe holds even if the window's
    // output is not 96 rows high.
    int h = rgba->h;
    expectNear(at(2, h - 3), kRed, 0, "window bottom");
    expectNear(at(2, 2), kBlack, 0, "window top");
    SDL_FreeSurface(rgba);
}

namespace {

// A panel picture of three flat colours: corners, edges and centre, each a third.
std::string writePanelPicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Dividing by 10 gives the third a pixel lies in, and 1 is the middle. For x = 5, y =
            // 15 the sum is 1 + 0, an edge.
            const int outer = (x / 10 != 1) + (y / 10 != 1);  // 2 corner, 1 edge, 0 centre
            // Only red tells the parts apart, in steps of 30: corner 230, edge 200, centre 170.
            // The pixel limit of the panel test rests on this step.
            const Uint8 r = outer == 2 ? 230 : outer == 1 ? 200 : 170;
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, r, 170, 90, 255);
        }
    }
    const std::string path = testsupport::programScratch() / "panel.png";
    const bool saved = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    // An empty path reports a failed save, which the caller asserts on before loading.
    return saved ? path : std::string();
}

// The nine quads a stretched panel is drawn with: the edges of neighbouring quads are
// shared, and at fractional design positions.
void ninePanel(SdlRenderer& r, const Texture* t, const Rect& d, float border) {
    // The border keeps its width and the middle takes the rest, so the panel must measure at least
    // two borders each way. The flattest one used is 57.3 high with borders of 27.7, which leaves
    // 1.9 for the middle.
    const float xs[4] = {d.getMinX(), d.getMinX() + border, d.getMaxX() - border, d.getMaxX()};
    const float ys[4] = {d.getMinY(), d.getMinY() + border, d.getMaxY() - border, d.getMaxY()};
    // Thirds match the 10-texel parts of the 30-texel picture.
    const float us[4] = {0.f, 1.f / 3.f, 2.f / 3.f, 1.f};
    std::vector<Vertex> v;
    const Color4B white{255, 255, 255, 255};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Texture v grows downwards, design y upwards.
            Vertex bl{{xs[col], ys[row]}, white, {us[col], 1.f - us[row]}};
            // The right edge reads the same xs entry that the next column uses for its left edge,
            // so both get identical floats and no gap can come from computing the position twice.
            Vertex br{{xs[col + 1], ys[row]}, white, {us[col + 1], 1.f - us[row]}};
            Vertex tl{{xs[col], ys[row + 1]}, white, {us[col], 1.f - us[row + 1]}};
            Vertex tr{{xs[col + 1], ys[row + 1]}, white, {us[col + 1], 1.f - us[row + 1]}};
            for (const Vertex& k : {bl, br, tl, br, tr, tl}) v.push_back(k);
        }
    }
    // The nine quads go out as 54 vertices in one call.
    r.drawTriangles(t, v.data(), static_cast<int>(v.size()), BlendMode::Normal);
}

// Reads a window's last frame back through a PNG file, as four-byte RGBA. Returns null if saving
// or loading fails; otherwise the caller must free the surface.
SDL_Surface* screenshotPixels(SdlRenderer& r, const char* name) {
    const std::string path = testsupport::programScratch() / name;
    if (!r.saveScreenshot(path)) return nullptr;
    SDL_Surface* shot = IMG_Load(path.c_str());
    if (!shot) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    return rgba;
}

}  // namespace

// Panels stretched to sizes that fall between pixels: the software window draws the same
// pixels as the GL one up to its sampling (nearest texel against smoothed ones), with no
// line of background between the nine parts. Needs a GL renderer (Mesa under Xvfb).
TEST(SdlRendererWindows, NineSlicePanelsInSoftwareEqualTheGlOnes) {
    const std::string picture = writePanelPicture();
    ASSERT_FALSE(picture.empty());
    // The odd size gives a scale of 331/640, about 0.517, so panel edges land between pixels.
    auto gl = SdlRenderer::createWindow("glimzo gl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 331, 497,
                                        WindowRenderer::Accelerated);
    // The renderer made may still be a software one, and comparing software with software would
    // prove nothing about GL.
    if (!gl || gl->isSoftware()) GTEST_SKIP() << "no GL renderer for a window here";
    auto sw = SdlRenderer::createWindow("glimzo software", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 331, 497,
                                        WindowRenderer::Software);
    ASSERT_TRUE(sw);
    ASSERT_TRUE(sw->isSoftware());
    SDL_Surface* shots[2] = {nullptr, nullptr};
    SdlRenderer* renderers[2] = {gl.get(), sw.get()};
    // Panels of a dialog, a ribbon and a button, at the positions layouts give them.
    const Rect panels[] = {Rect(101.3f, 213.7f, 417.9f, 521.4f), Rect(187.6f, 741.2f, 266.5f, 57.3f),
                           Rect(33.3f, 61.9f, 147.7f, 83.1f)};
    for (int i = 0; i < 2; ++i) {
        SdlRenderer& r = *renderers[i];
        r.setDesignSize({640, 960});
        // Loaded once for each renderer, because an SDL texture can be drawn only by the renderer
        // that created it.
        auto texture = r.loadTexture(picture);
        ASSERT_TRUE(texture);
        r.beginFrame(kBlack);
        for (const Rect& p : panels) ninePanel(r, texture.get(), p, 27.7f);
        r.endFrame();
        shots[i] = screenshotPixels(r, i == 0 ? "panels-gl.png" : "panels-software.png");
        ASSERT_TRUE(shots[i]);
    }
    // The pixels are compared at equal coordinates, so the two screenshots must have the same
    // size.
    ASSERT_EQ(shots[0]->w, shots[1]->w);
    ASSERT_EQ(shots[0]->h, shots[1]->h);
    // Built from the size of the screenshot, so the panel outlines are found in the pixels that
    // were really saved.
    DesignMapping map{{640, 960}, {static_cast<float>(shots[0]->w), static_cast<float>(shots[0]->h)}};
    // Red is enough: green and blue are the same in the three parts, and the black background has
    // red 0.
    auto red = [](SDL_Surface* s, int x, int y) {
        Color4B c;
        SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &c.r, &c.g, &c.b, &c.a);
        return static_cast<int>(c.r);
    };
    for (const Rect& p : panels) {
        // Inside the panel, one pixel in from its outline (where the two may round apart):
        // neighbouring colours differ by 30, the background by 170 and more.
        const Vec2 topLeft = map.toPixels(Vec2(p.getMinX(), p.getMaxY()));
        const Vec2 bottomRight = map.toPixels(Vec2(p.getMaxX(), p.getMinY()));
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = static_cast<int>(std::ceil(topLeft.y)) + 1; y < static_cast<int>(bottomRight.y) - 1; ++y) {
            for (int x = static_cast<int>(std::ceil(topLeft.x)) + 1; x < static_cast<int>(bottomRight.x) - 1; ++x) {
                const int d = std::abs(red(shots[0], x, y) - red(shots[1], x, y));
                // Keeps the position of the largest difference, the first one on a tie, for the
                // failure message.
                if (d > worst) worst = d, worstX = x, worstY = y;
            }
        }
        // Near a border GL may blend two parts where software picks one, which stays within a step
        // of 30. A line of background showing through in one window would differ by at least 170.
        EXPECT_LE(worst, 30) << "panel at design " << p.getMinX() << "," << p.getMinY() << ": pixel " << worstX
                             << "," << worstY << " has red " << red(shots[1], worstX, worstY) << " in software, "
                             << red(shots[0], worstX, worstY) << " with GL";
    }
    SDL_FreeSurface(shots[0]);
    SDL_FreeSurface(shots[1]);
}
