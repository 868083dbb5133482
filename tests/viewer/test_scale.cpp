// Pictures made smaller for thumbnails: the fitting size keeps the aspect and never grows;
// each new pixel is the average of the area it covers, colour weighted by opacity; numbers are
// drawn in their corner.
#include "viewer/badge.h"
#include "viewer/scale.h"

#include <gtest/gtest.h>

using namespace pakscope::viewer;

TEST(Scale, FitInsideKeepsTheAspectAndNeverGrows) {
    struct Case {
        std::int32_t w, h, side, fitW, fitH;
    };
    const Case cases[] = {
        {240, 320, 128, 96, 128},  {320, 240, 128, 128, 96}, {176, 220, 128, 102, 128},
        {100, 100, 128, 100, 100}, {1000, 1, 128, 128, 1},   {1, 1000, 16, 1, 16},
        {300, 300, 1, 1, 1},       {0, 0, 128, 1, 1},
    };
    for (const Case& c : cases) {
        const auto [w, h] = FitInside(c.w, c.h, c.side);
        EXPECT_EQ(w, c.fitW) << c.w << " x " << c.h << " in " << c.side;
        EXPECT_EQ(h, c.fitH) << c.w << " x " << c.h << " in " << c.side;
    }
}

TEST(Scale, NewPixelsAverageTheAreaTheyCoverWeightedByOpacity) {
    // 3 x 1: opaque red, clear green, opaque blue, to 2 x 1: each new pixel covers one and a
    // half source pixels; the clear green lends no colour, only its share of transparency.
    const RgbaPicture row{3, 1, {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255}};
    const RgbaPicture half = ScaleDown(row, 2, 1);
    EXPECT_EQ(half, (RgbaPicture{2, 1, {255, 0, 0, 170, 0, 0, 255, 170}}));
    // 2 x 2 opaque to 1 x 1: the plain average.
    const RgbaPicture square =
        WithAlpha(Picture{2, 2, {0, 0, 0, 100, 100, 100, 200, 200, 200, 100, 40, 0}});
    EXPECT_EQ(ScaleDown(square, 1, 1), (RgbaPicture{1, 1, {100, 85, 75, 255}}));
    // The same size is the same picture; larger sizes are held to it.
    EXPECT_EQ(ScaleDown(row, 3, 1), row);
    EXPECT_EQ(ScaleDown(row, 30, 10), row);
}

TEST(Scale, NumberBadgeSitsInTheCornerAndFitsNarrowPictures) {
    const auto blank = [](std::int32_t w, std::int32_t h) {
        return RgbaPicture{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 0)};
    };
    const auto changedColumns = [](const RgbaPicture& p) {
        std::int32_t first = p.width;
        for (std::int32_t y = 0; y < p.height; ++y)
            for (std::int32_t x = 0; x < p.width; ++x)
                if (p.rgba[(std::size_t(y) * p.width + x) * 4 + 3] != 0) first = std::min(first, x);
        return p.width - first;
    };
    RgbaPicture big = blank(128, 128);
    DrawNumberBadge(big, 42);
    // Plate of 2 digits: 3 + 1 + 3 font pixels and a margin each side, 7 rows; scale 128/28 = 4.
    EXPECT_EQ(changedColumns(big), 9 * 4);
    EXPECT_NE(big.rgba[(127u * 128 + 127) * 4 + 3], 0);  // the bottom right corner
    EXPECT_EQ(big.rgba[(99u * 128 + 127) * 4 + 3], 0);   // above the plate
    // A picture too narrow for the digits at any scale: cut at its left edge, no overrun.
    RgbaPicture narrow = blank(5, 40);
    DrawNumberBadge(narrow, 2048);
    EXPECT_EQ(changedColumns(narrow), 5);
    // Inset from the corner.
    RgbaPicture inset = blank(128, 128);
    DrawNumberBadge(inset, 7, 10);
    EXPECT_EQ(inset.rgba[(127u * 128 + 127) * 4 + 3], 0);
    EXPECT_NE(inset.rgba[(117u * 128 + 117) * 4 + 3], 0);
}
