// The letterboxed design mapping and the first window's fit: one scale for both axes, the
// picture centred with bars, and the largest 2:3 window a display's usable area holds.
#include "engine/render/DesignMapping.h"

#include <gtest/gtest.h>

#include "app/desktop/WindowPlacement.h"

using engine::DesignMapping;
using engine::Size;
using engine::Vec2;

// Pixel y counts down from the window's top and design y counts up from the bottom: in a 640 x 960
// frame, pixel y 900 is design y 960 - 900 = 60.
struct MappingCase {
    Size frame;
    Vec2 pixel;
    Vec2 design;
};

class DesignMappingTable : public ::testing::TestWithParam<MappingCase> {};

// Both directions start from the table: toPixels gets the row's design point, not the d just
// computed, so an error in toDesign cannot cancel itself out on the way back.
TEST_P(DesignMappingTable, MapsWindowPixelsToDesignUnitsAndBack) {
    const auto& c = GetParam();
    DesignMapping m{{640, 960}, c.frame};
    Vec2 d = m.toDesign(c.pixel);
    EXPECT_NEAR(d.x, c.design.x, 1e-3) << "frame " << c.frame.width << "x" << c.frame.height;
    EXPECT_NEAR(d.y, c.design.y, 1e-3) << "frame " << c.frame.width << "x" << c.frame.height;
    Vec2 p = m.toPixels(c.design);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
}

// For 1280 x 480 the scale is min(1280/640, 480/960) = 0.5 and the picture is 320 wide, leaving
// (1280 - 320) / 2 = 480 on each side. Pixel (800, 0) is then ((800 - 480) / 0.5, (480 - 0) / 0.5)
// = (640, 960), the design's top right corner.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, DesignMappingTable,
    ::testing::Values(
        // design size: identity apart from the flip
        MappingCase{{640, 960}, {100, 900}, {100, 60}},
        // half size: both axes halved
        MappingCase{{320, 480}, {32, 48}, {64, 864}},
        // a narrow 540 x 960 window: scale 0.84375, bars of 75 above and below
        MappingCase{{540, 960}, {0, 75}, {0, 960}}, MappingCase{{540, 960}, {540, 885}, {640, 0}},
        MappingCase{{540, 960}, {270, 480}, {320, 480}},
        // a wide window: scale 0.5, bars of 480 left and right
        MappingCase{{1280, 480}, {480, 480}, {0, 0}}, MappingCase{{1280, 480}, {800, 0}, {640, 960}},
        MappingCase{{1280, 480}, {640, 240}, {320, 480}},
        // fullscreen on 1920 x 1080: scale 1.125, bars of 600
        MappingCase{{1920, 1080}, {600, 1080}, {0, 0}}, MappingCase{{1920, 1080}, {960, 540}, {320, 480}}));

TEST(DesignMapping, KeepsTheShapeAndLeavesTheBarsOutside) {
    DesignMapping m{{640, 960}, {1280, 480}};
    EXPECT_FLOAT_EQ(m.scaleX(), m.scaleY()) << "a circle must stay round";
    EXPECT_FLOAT_EQ(m.scale(), 0.5f);
    const engine::Rect v = m.viewport();
    EXPECT_FLOAT_EQ(v.origin.x, 480.f);
    EXPECT_FLOAT_EQ(v.origin.y, 0.f);
    EXPECT_FLOAT_EQ(v.size.width, 320.f);
    EXPECT_FLOAT_EQ(v.size.height, 480.f);
    // The covered range includes its first pixel and excludes its end: columns 480 to 799 belong
    // to the picture, and 480 + 320 = 800 is already bar.
    EXPECT_TRUE(m.coversPixel({480, 0}));
    EXPECT_TRUE(m.coversPixel({799, 479}));
    EXPECT_FALSE(m.coversPixel({479, 240})) << "left bar";
    EXPECT_FALSE(m.coversPixel({800, 240})) << "right bar";
    DesignMapping tall{{640, 960}, {400, 900}};  // scale 0.625: 600 tall, bars of 150
    EXPECT_FALSE(tall.coversPixel({200, 149}));
    EXPECT_TRUE(tall.coversPixel({200, 150}));
    EXPECT_FALSE(tall.coversPixel({200, 750}));
}

struct FitCase {
    int availW, availH;
    int wantW, wantH;
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

// With 1366 x 741 the full width would need a height of 2049, so the height bounds and the width
// is 741 * 2 / 3 = 494. The two upper limits hold whatever the table says.
TEST_P(FitTable, LargestTwoByThreeThatFits) {
    const auto& c = GetParam();
    int w = 0, h = 0;
    engine::fitAspect({640, 960}, c.availW, c.availH, w, h);
    EXPECT_EQ(w, c.wantW) << c.availW << "x" << c.availH;
    EXPECT_EQ(h, c.wantH) << c.availW << "x" << c.availH;
    EXPECT_LE(w, c.availW);
    EXPECT_LE(h, c.availH);
}

// Rounding goes down, so 767 * 2 / 3 = 511.33 gives 511, but a side stops at 1: for 1 x 1 the
// width would otherwise round to 0.
INSTANTIATE_TEST_SUITE_P(Displays, FitTable,
                         ::testing::Values(FitCase{1366, 768, 512, 768},     // laptop, no panel
                                           FitCase{1366, 741, 494, 741},     // laptop with a panel
                                           FitCase{1920, 1080, 720, 1080},   // full HD
                                           FitCase{1920, 1053, 702, 1053},   // full HD, panel
                                           FitCase{2560, 1440, 960, 1440},   // QHD
                                           FitCase{640, 960, 640, 960},      // exactly the design
                                           FitCase{600, 1920, 600, 900},     // portrait: width bounds
                                           FitCase{1001, 767, 511, 767},     // odd sizes round down
                                           FitCase{333, 333, 222, 333},      // square
                                           FitCase{1, 1, 1, 1}));            // never empty

TEST(WindowPlacement, FirstWindowIsTheLargestFitCentredInTheUsableArea) {
    const std::vector<SDL_Rect> screen{{0, 27, 1366, 741}};
    SDL_Rect r = glimzo::chooseWindowBounds({640, 960}, screen, std::nullopt);
    EXPECT_EQ(r.w, 494);
    EXPECT_EQ(r.h, 741);
    EXPECT_EQ(r.x, (1366 - 494) / 2);
    EXPECT_EQ(r.y, 27) << "below the panel, not off-screen";
}

TEST(WindowPlacement, AFrameThatWouldLeaveTheScreenShrinksTheWindow) {
    const SDL_Rect area{0, 27, 1366, 741};
    const glimzo::WindowFrame titleBar{30, 2, 2, 2};
    // This window takes the whole usable height of 741, so adding 30 above and 2 below needs 773
    // and forces the refit: height 709, width 472.
    const SDL_Rect first = glimzo::chooseWindowBounds({640, 960}, {area}, std::nullopt);
    SDL_Rect r = glimzo::fitFramedWindow({640, 960}, first, titleBar, area);
    EXPECT_EQ(r.h, 741 - 32) << "the title bar and the bottom border come off the height";
    EXPECT_EQ(r.w, r.h * 2 / 3);
    EXPECT_EQ(r.y - titleBar.top, 27) << "the title bar starts at the top of the usable area";
    // Equal margins on both sides: the framed width is 476, the left margin (1366 - 476) / 2 =
    // 445, and 445 + 476 = 1366 - 445. The equality is exact because the 890 left over is even.
    EXPECT_EQ(r.x - titleBar.left + r.w + 4, 1366 - (r.x - titleBar.left)) << "centred with its frame";

    const SDL_Rect small{400, 100, 400, 600};
    r = glimzo::fitFramedWindow({640, 960}, small, titleBar, area);
    EXPECT_EQ(r.x, small.x);
    EXPECT_EQ(r.h, small.h) << "a window whose frame fits is left alone";
}

TEST(WindowPlacement, RestoresTheSavedWindowOnlyWhileItStillFits) {
    const std::vector<SDL_Rect> two{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    // 700 x 1000 is not 2:3, so getting 700 back also shows that a restored size is not refitted
    // to the design's shape.
    const SDL_Rect onSecond{1500, 40, 700, 1000};
    SDL_Rect r = glimzo::chooseWindowBounds({640, 960}, two, onSecond);
    EXPECT_EQ(r.x, 1500);
    EXPECT_EQ(r.w, 700) << "the saved window lies inside the second display";

    const std::vector<SDL_Rect> small{{0, 0, 1366, 768}};
    r = glimzo::chooseWindowBounds({640, 960}, small, onSecond);
    EXPECT_EQ(r.w, 512) << "the display it was on is gone: fit anew";
    EXPECT_EQ(r.h, 768);
    // This one lies wholly inside the display, so only its size can be the reason to refuse it.
    r = glimzo::chooseWindowBounds({640, 960}, small, SDL_Rect{10, 10, 40, 60});
    EXPECT_EQ(r.w, 512) << "a tiny saved window is not restored";
    r = glimzo::chooseWindowBounds({640, 960}, small, SDL_Rect{100, 20, 400, 600});
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.h, 600);
}

TEST(WindowPlacement, ARestoredWindowPutsItsFrameBackAndOnTheArea) {
    // Saved: the frame's corner and the inside's size; returned: the inside's bounds.
    const SDL_Rect area{0, 0, 1366, 768};
    const glimzo::WindowFrame frame{20, 1, 5, 1};
    struct Case {
        SDL_Rect saved;
        SDL_Rect want;
        const char* what;
    };
    // The frame adds 2 to the width and 25 to the height. In the second row the inside would end
    // at 500 + 20 + 450 = 970, so it moves up to 768 - 5 - 450 = 313. In the last row 900 + 25
    // exceeds 768, so the height becomes 743, the width 743 * 2 / 3 = 495, and x is (1366 - 497) /
    // 2 rounded down plus the left border, 435.
    for (const Case& c : {Case{{434, 0, 494, 741}, {435, 20, 494, 741}, "where it was: the inside below the title bar"},
                          Case{{200, 500, 300, 450}, {201, 313, 300, 450}, "the bottom border back on the screen"},
                          Case{{-50, -10, 300, 450}, {1, 20, 300, 450}, "the title bar back on the screen"},
                          Case{{1200, 100, 300, 450}, {1065, 120, 300, 450}, "the right border back on the screen"},
                          Case{{0, 0, 600, 900}, {435, 20, 495, 743}, "too tall for the screen: refitted"}}) {
        const SDL_Rect r = glimzo::placeRestoredWindow({640, 960}, c.saved, frame, area);
        EXPECT_EQ(r.x, c.want.x) << c.what;
        EXPECT_EQ(r.y, c.want.y) << c.what;
        EXPECT_EQ(r.w, c.want.w) << c.what;
        EXPECT_EQ(r.h, c.want.h) << c.what;
    }
}
