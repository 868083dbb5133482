#include "viewer/width.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pakscope::viewer;

TEST(GuessBitmapWidth, FromRootTableOrFallback) {
    struct Case {
        std::uint32_t bytes;
        std::int32_t width;
        bool clearsMarks;
    };
    const Case cases[] = {
        {520, 10, true},      // 260 pixels: table row 1
        {864, 36, true},      // 432 pixels: table row 2
        {521, 16, false},     // 260 pixels, no row for 521 bytes
        {865, 16, false},     // the table is keyed by bytes, not pixels
        {128, 8, true},       // 64 pixels: square
        {129, 8, true},       // odd last byte ignored
        {131072, 256, true},  // 65536 pixels
        {262144, 16, false},  // 131072 pixels: no square, no row
        {0, 0, true},         // no pixel: 0 counts as a square
        {1, 0, true},
        {2, 1, true},
        {1000, 16, false},  // the fall-back leaves the menu marks alone
        {28800, 120, true},
        {51200, 160, true},
        {std::numeric_limits<std::uint32_t>::max(), 16, false},  // 2^31 - 1 pixels
        {2u * 46340u * 46340u, 46340, true},                     // largest square below 2^31
        {2u * 46340u * 46340u + 2, 16, false},
    };
    for (const Case& c : cases) {
        const WidthGuess g = GuessBitmapWidth(c.bytes);
        EXPECT_EQ(g.width, c.width) << c.bytes;
        EXPECT_EQ(g.clearsMarks, c.clearsMarks) << c.bytes;
    }
}

TEST(WidthSteps, AddCapsAt1024SubtractFloorsAt4) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t width;
        std::int32_t step;
        std::int32_t added;
        std::int32_t subtracted;
    };
    const Case cases[] = {
        {16, 4, 20, 12},        {16, 16, 32, 4},    {1020, 16, 1024, 1004},
        {1024, 16, 1024, 1008}, {5, 4, 9, 4},       {2000, 4, 1024, 1996},
        {0, 4, 4, 4},           {-100, 16, -84, 4}, {kMax, 16, 1024, kMax - 16},
        {kMin, 4, kMin + 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddToWidth(c.width, c.step), c.added) << c.width << "+" << c.step;
        EXPECT_EQ(SubtractFromWidth(c.width, c.step), c.subtracted) << c.width << "-" << c.step;
    }
}
