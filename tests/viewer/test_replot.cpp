/*
 * Checks that the entry kept last can be drawn again at another width without being handed in once
 * more. A redraw paints the test picture first and then the kept bytes, so it is compared with a
 * reset followed by DrawPixels. After a clear, or after keeping an empty entry, a redraw gives
 * just the test picture.
 */
#include "viewer/replot.h"
#include "viewer_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pakscope::viewer;
using namespace viewer_test;

namespace {

bool sameImage(const ViewBitmap& a, const ViewBitmap& b) {
    return a.image() == b.image();
}

ViewBitmap drawnFresh(const std::vector<std::uint8_t>& data, std::int32_t width) {
    ViewBitmap view;
    ResetViewBitmap(view);
    DrawPixels(view, data, std::uint32_t(data.size()), width);
    return view;
}

}  // namespace

TEST(ReplotState, StartsEmptyAndRedrawsOnlyTheTestPicture) {
    const ReplotState replot;
    EXPECT_EQ(replot.ReplotLength(), 0);
    ASSERT_EQ(replot.ReplotBuffer().size(), 266144u);
    EXPECT_TRUE(std::all_of(replot.ReplotBuffer().begin(), replot.ReplotBuffer().end(),
                            [](std::uint8_t b) { return b == 0; }));

    // A picture drawn before is replaced by the test picture; column and row 255 stay.
    const auto old = patternBytes(131072);
    ViewBitmap view = drawnFresh(old, 256);
    replot.Replot(view, 32);
    // DrawPixels paints a black row even for no bytes, so red here shows that a kept length of 0
    // skips the drawing.
    EXPECT_EQ(view.pixel(0, 0), kRed);
    EXPECT_EQ(view.pixel(254, 254), kYellow);
    EXPECT_EQ(view.pixel(255, 0), patternColour(255));
}

TEST(ReplotState, RedrawsTheKeptEntryAtTheGivenWidth) {
    ReplotState replot;
    const auto entry = patternBytes(1000);
    replot.keep(entry);
    EXPECT_EQ(replot.ReplotLength(), 1000);

    // Width 0 draws no pixels and has to equal the bare test picture. A new view for each width
    // keeps column and row 255 free of earlier drawing.
    for (std::int32_t width : {16, 10, 300, 0}) {
        ViewBitmap view;
        replot.Replot(view, width);
        EXPECT_TRUE(sameImage(view, drawnFresh(entry, width))) << width;
    }

    // Once cleared, nothing is kept: a redraw gives the test picture.
    replot.clear();
    EXPECT_EQ(replot.ReplotLength(), 0);
    ViewBitmap view = drawnFresh(entry, 16);
    replot.Replot(view, 16);
    EXPECT_EQ(view.pixel(0, 0), kRed);
    EXPECT_EQ(view.pixel(254, 254), kYellow);
}

TEST(ReplotState, KeepsAtMostItsCapacity) {
    ReplotState replot;
    const auto entry = patternBytes(300000);
    replot.keep(entry);
    EXPECT_EQ(replot.ReplotLength(), 266144);
    EXPECT_TRUE(
        std::equal(replot.ReplotBuffer().begin(), replot.ReplotBuffer().end(), entry.begin()));

    ViewBitmap view;
    replot.Replot(view, 1);
    // At width 1 the view shows 65536 pixels, or 131072 bytes, so the cut at 266144 is proved by
    // the length and buffer checks above rather than by this picture.
    const std::vector<std::uint8_t> kept(entry.begin(), entry.begin() + 266144);
    EXPECT_TRUE(sameImage(view, drawnFresh(kept, 1)));
}

TEST(ReplotState, ShorterEntryClearsTheFirst262144Bytes) {
    ReplotState replot;
    replot.keep(std::vector<std::uint8_t>(266144, 0xAB));
    // This zeroes the first 262144 bytes and copies the 100 new ones in, which leaves the last
    // 4000 of the 266144 at 0xAB.
    replot.keep(patternBytes(100));
    EXPECT_EQ(replot.ReplotLength(), 100);
    const auto buffer = replot.ReplotBuffer();
    const auto entry = patternBytes(100);
    EXPECT_TRUE(std::equal(entry.begin(), entry.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + 100, buffer.begin() + 262144,
                            [](std::uint8_t b) { return b == 0; }));
    // The reserve past 262,144 is not cleared: only a copy that reaches it changes it.
    EXPECT_TRUE(std::all_of(buffer.begin() + 262144, buffer.end(),
                            [](std::uint8_t b) { return b == 0xAB; }));

    replot.keep({});
    EXPECT_EQ(replot.ReplotLength(), 0);
    ViewBitmap view;
    ResetViewBitmap(view);
    // This is a deep copy, so painting the view again cannot change what it is compared with.
    const QImage testPicture = view.image().copy();
    replot.Replot(view, 16);
    EXPECT_EQ(view.image(), testPicture);
}
