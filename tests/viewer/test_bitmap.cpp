/*
 * Checks how 16-bit words become colours and how a run of bytes is laid out on the 256 by 256
 * view. Drawing goes down a strip in rows of the given width and, after 256 rows, goes on in a new
 * strip to the right. The drawing tests paint the test picture first, so a pixel that still has
 * its test colour shows where drawing stopped.
 */
#include "viewer/bitmap.h"
#include "viewer_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace pakscope::viewer;
using namespace viewer_test;

namespace {

ViewBitmap freshTestPicture() {
    ViewBitmap view;
    ResetViewBitmap(view);
    return view;
}

// Every pixel of view equals the test picture, with white in column and row 255.
::testing::AssertionResult showsOnlyTestPicture(const ViewBitmap& view) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The reset leaves column and row 255 alone, so they are white just because a new view
            // is white. A view with earlier drawing there fails this check even after a reset.
            const Rgb want = (x == 255 || y == 255) ? kWhite : testPictureAt(x, y);
            if (view.pixel(x, y) != want)
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameImage(const ViewBitmap& a, const ViewBitmap& b) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PixelColour, ChannelsFromTheWord) {
    struct Case {
        std::uint16_t word;
        Rgb colour;
    };
    // 0x0821 sets the lowest bit of each field: 1 in a five-bit field becomes 8 and 1 in the six
    // green bits becomes 4. Full fields stop at 248 and 252 because the low bits stay zero.
    const Case cases[] = {
        {0x001F, {248, 0, 0}},     {0xF800, {0, 0, 248}}, {0x07E0, {0, 252, 0}},
        {0xFFFF, {248, 252, 248}}, {0x0000, {0, 0, 0}},   {0x0821, {8, 4, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelColour(c.word), c.colour) << c.word;
}

TEST(PixelColour, MatchesThePackedNumberForEveryWord) {
    // One number with red in the lowest byte, green in the middle, blue in the third.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        // The shifts move each field to the top of its byte: 0x0821 gives 0x080000, 0x0400 and
        // 0x08, together 0x080408, which the checks take apart again.
        const std::uint32_t packed = ((v & 0xF800) << 8) | ((v & 0x07E0) << 5) | ((v & 0x1F) << 3);
        const Rgb c = PixelColour(std::uint16_t(v));
        ASSERT_EQ(c.red, packed & 0xFF) << v;
        ASSERT_EQ(c.green, (packed >> 8) & 0xFF) << v;
        ASSERT_EQ(c.blue, packed >> 16) << v;
    }
}

TEST(DrawPixels, WordsAreLittleEndian) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        Rgb colour;
    };
    const Case cases[] = {
        {{0x1F, 0x00}, {248, 0, 0}},
        {{0x00, 0xF8}, {0, 0, 248}},
        {{0xFF, 0xFF}, {248, 252, 248}},
        {{0xE0, 0x07}, {0, 252, 0}},
    };
    for (const Case& c : cases) {
        ViewBitmap view = freshTestPicture();
        // The low byte comes first: 0x1F, 0x00 is the word 0x001F, pure red. Read the other way,
        // 0x1F00 would give {0, 224, 24}.
        DrawPixels(view, c.bytes, std::uint32_t(c.bytes.size()), 1);
        EXPECT_EQ(view.pixel(0, 0), c.colour);
        EXPECT_EQ(view.pixel(0, 1), kRed);  // one pixel, one row
    }
}

TEST(ViewBitmap, StartsWhiteAndResetPaintsTheTestPicture) {
    ViewBitmap view;
    EXPECT_EQ(view.image().size(), QSize(256, 256));
    EXPECT_EQ(view.image().format(), QImage::Format_RGB888);
    EXPECT_EQ(view.pixel(0, 0), kWhite);
    EXPECT_EQ(view.pixel(255, 255), kWhite);

    ResetViewBitmap(view);
    EXPECT_TRUE(showsOnlyTestPicture(view));
    EXPECT_EQ(view.pixel(126, 126), kRed);
    EXPECT_EQ(view.pixel(128, 0), kGreen);
    EXPECT_EQ(view.pixel(0, 128), kBlue);
    EXPECT_EQ(view.pixel(254, 254), kYellow);
    EXPECT_EQ(view.pixel(127, 50), kBlack);
    EXPECT_EQ(view.pixel(50, 127), kBlack);
}

TEST(DrawPixels, FullPictureThenResetKeepsColumnAndRow255) {
    const auto data = patternBytes(131072);  // 65536 pixels at width 256: the whole picture
    ViewBitmap view = freshTestPicture();
    DrawPixels(view, data, std::uint32_t(data.size()), 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(view.pixel(x, y), patternColour(y * 256 + x)) << x << "," << y;

    // The reset paints columns and rows 0 to 254, so the last column and row still show the drawn
    // data, such as pixel 511 at (255, 1).
    ResetViewBitmap(view);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(view.pixel(255, i), patternColour(i * 256 + 255)) << i;
        EXPECT_EQ(view.pixel(i, 255), patternColour(255 * 256 + i)) << i;
    }
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x)
            ASSERT_EQ(view.pixel(x, y), testPictureAt(x, y));
}

TEST(DrawPixels, StripLayout) {
    {
        SCOPED_TRACE("512 bytes at width 16: 16 rows of 16");
        const auto data = patternBytes(512);
        ViewBitmap view = freshTestPicture();
        DrawPixels(view, data, 512, 16);
        EXPECT_EQ(view.pixel(0, 0), patternColour(0));
        EXPECT_EQ(view.pixel(15, 15), patternColour(255));
        EXPECT_EQ(view.pixel(16, 0), kRed);
        EXPECT_EQ(view.pixel(0, 16), kRed);
    }
    {
        SCOPED_TRACE("8194 bytes at width 16: the 257th row starts the second strip");
        const auto data = patternBytes(8194);
        ViewBitmap view = freshTestPicture();
        // 4097 pixels are one more than the 4096 that fill 256 rows of 16. The extra one goes to
        // (16, 0) and its row is padded with black to column 31; row 1 of that strip and column 32
        // stay red.
        DrawPixels(view, data, 8194, 16);
        EXPECT_EQ(view.pixel(15, 255), patternColour(4095));
        EXPECT_EQ(view.pixel(16, 0), patternColour(4096));
        for (int x = 17; x < 32; ++x)
            EXPECT_EQ(view.pixel(x, 0), kBlack) << x;
        EXPECT_EQ(view.pixel(16, 1), kRed);
        EXPECT_EQ(view.pixel(32, 0), kRed);
    }
    {
        SCOPED_TRACE("width 300: rows run past the edge, the second strip is outside");
        const auto data = patternBytes(2 * 300 * 257);  // one row into the second strip
        ViewBitmap view = freshTestPicture();
        // Pixels past column 255 are not shown but still count, so (0, 1) is pixel 300, not 256.
        // The second strip would start at column 300, outside the view.
        DrawPixels(view, data, std::uint32_t(data.size()), 300);
        EXPECT_EQ(view.pixel(255, 0), patternColour(255));
        EXPECT_EQ(view.pixel(0, 1), patternColour(300));
        EXPECT_EQ(view.pixel(255, 255), patternColour(255 * 300 + 255));
    }
}

TEST(DrawPixels, ShortDataDrawsOneFullRowPaddedWithBlack) {
    struct Case {
        std::string name;
        std::size_t bytes;
        std::int32_t width;
        int dataPixels;
    };
    // An odd last byte makes no pixel, so 3 bytes give one. With no whole pixel at all, a full
    // black row is still drawn.
    const Case cases[] = {
        {"no byte", 0, 16, 0},
        {"one byte", 1, 16, 0},
        {"odd count", 3, 16, 1},
        {"no byte, wide", 0, 300, 0},
        {"five pixels, width 7", 10, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = patternBytes(c.bytes);  // exactly sized: a read past it is caught
        ViewBitmap view = freshTestPicture();
        DrawPixels(view, data, std::uint32_t(c.bytes), c.width);
        const int drawn = std::min(c.width, 256);
        for (int x = 0; x < drawn; ++x)
            EXPECT_EQ(view.pixel(x, 0), x < c.dataPixels ? patternColour(x) : kBlack) << x;
        if (drawn < 256) {
            EXPECT_EQ(view.pixel(drawn, 0), kRed);
        }
        EXPECT_EQ(view.pixel(0, 1), kRed);
    }
}

TEST(DrawPixels, NeverReadsPastTheSpan) {
    const auto data = patternBytes(4);
    ViewBitmap view = freshTestPicture();
    // The number of rows follows the 4 bytes present: two pixels make one padded row, while 1000
    // bytes would have made 32 rows and painted over (0, 1).
    DrawPixels(view, data, 1000, 16);  // a count larger than the data holds
    EXPECT_EQ(view.pixel(1, 0), patternColour(1));
    EXPECT_EQ(view.pixel(2, 0), kBlack);
    EXPECT_EQ(view.pixel(0, 1), kRed);
}

TEST(DrawPixels, WidthBelowOneDrawsNothing) {
    const auto data = patternBytes(512);
    // Zero cannot be a divisor and the smallest 32-bit value has no positive counterpart, so these
    // widths have to be turned away before such arithmetic. Unlike short data, they do not even
    // give a black row.
    for (std::int32_t width : {0, -1, -16, std::numeric_limits<std::int32_t>::min()}) {
        for (std::size_t bytes : {std::size_t(0), std::size_t(1), data.size()}) {
            ViewBitmap view = freshTestPicture();
            DrawPixels(view, data, std::uint32_t(bytes), width);
            EXPECT_TRUE(showsOnlyTestPicture(view)) << width << " " << bytes;
        }
    }
}

TEST(DrawPixels, HugeWidthDrawsOneClippedRow) {
    const auto data = patternBytes(4);
    ViewBitmap view = freshTestPicture();
    // Twice this width overflows a signed 32-bit value, so the bytes in a row cannot be worked out
    // in that type. The padding is seen up to column 255.
    DrawPixels(view, data, 4, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(view.pixel(1, 0), patternColour(1));
    EXPECT_EQ(view.pixel(2, 0), kBlack);
    EXPECT_EQ(view.pixel(255, 0), kBlack);
    EXPECT_EQ(view.pixel(0, 1), kRed);
}

// The fast drawing skips what cannot show; the picture must be the one the literal
// row-by-row drawing gives, whatever the size and width.
TEST(DrawPixels, SameAsDrawingEveryPixel) {
    struct Case {
        std::size_t bytes;
        std::int32_t width;
    };
    // The sizes sit around the edges of the layout. 131072 bytes at width 257 are 255 full rows
    // and one pixel; 1 << 24 bytes at width 16 fill 2048 strips, of which 16 fit the view; the
    // last case fills two strips of 85 columns and puts one pixel at (170, 0).
    const Case cases[] = {
        {512, 16},
        {8194, 16},
        {131072, 256},
        {131073, 256},
        {3, 16},
        {0, 5},
        {1000, 300},
        {600, 1},
        {70000, 1},
        {140000, 1},
        {262144, 2},
        {262145, 16},
        {99999, 7},
        {131072 * 3, 255},
        {131072, 257},
        {266144, 128},
        {2 * 65536, 512},
        {5000, 1024},
        {1 << 24, 16},
        {1 << 24, 256},
        {(1 << 24) + 3, 3},
        {4 * 256 * 85 + 2, 85},
    };
    for (const Case& c : cases) {
        const auto data = patternBytes(c.bytes);
        ViewBitmap fast = freshTestPicture();
        DrawPixels(fast, data, std::uint32_t(data.size()), c.width);
        ViewBitmap slow = freshTestPicture();
        referenceDrawPixels(slow, data, c.width);
        EXPECT_TRUE(sameImage(fast, slow)) << c.bytes << " bytes at width " << c.width;
    }
}
