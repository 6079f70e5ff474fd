#include "engine/render/DesignMapping.h"

#include <gtest/gtest.h>

using engine::DesignMapping;
using engine::Size;
using engine::Vec2;

struct MappingCase {
    Size frame;
    Vec2 pixel;
    Vec2 design;
};

class DesignMappingTable : public ::testing::TestWithParam<MappingCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, DesignMappingTable,
    ::testing::Values(
        // the default 540 x 960 window: x squeezed, y one to one, y flipped
        MappingCase{{540, 960}, {0, 960}, {0, 0}}, MappingCase{{540, 960}, {540, 0}, {640, 960}},
        MappingCase{{540, 960}, {270, 480}, {320, 480}}, MappingCase{{540, 960}, {135, 720}, {160, 240}},
        // design size: identity apart from the flip
        MappingCase{{640, 960}, {100, 900}, {100, 60}},
        // half size and a wide window (stretched, no borders)
        MappingCase{{320, 480}, {32, 48}, {64, 864}}, MappingCase{{1280, 480}, {1280, 480}, {640, 0}},
        MappingCase{{1280, 480}, {640, 120}, {320, 720}}));

TEST(DesignMapping, ScalesAreIndependentPerAxis) {
    DesignMapping m{{640, 960}, {1280, 480}};
    EXPECT_FLOAT_EQ(m.scaleX(), 2.f);
    EXPECT_FLOAT_EQ(m.scaleY(), 0.5f);
}
