/*
 * Checks the 32 by 32 bitmap that shows the view around the mouse. An update copies a 31 by 31
 * square with the mouse pixel at position (15, 15), puts black where the square leaves the view,
 * and keeps the last column and row of the bitmap it was given. The result is then enlarged
 * sixteen times, and a separate calculation finds a place for the window beside the picture and on
 * the screen.
 */
#include "viewer/magnifier.h"
#include "viewer_helpers.h"

#include <gtest/gtest.h>

using namespace pakscope::viewer;
using namespace viewer_test;

namespace {

ViewBitmap testPicture() {
    ViewBitmap view;
    ResetViewBitmap(view);
    return view;
}

// The view pixel that bitmap position (bx, by) shows for the mouse at (x, y), or black when
// that pixel lies outside the picture.
Rgb expectedAt(const ViewBitmap& view, int x, int y, int bx, int by) {
    // Position 15 is the mouse pixel. For the mouse at (40, 250), position (0, 0) shows view pixel
    // (25, 235), and from position 21 down the row is 256 or more, so it is black.
    const int sx = x - 15 + bx, sy = y - 15 + by;
    if (sx < 0 || sy < 0 || sx > 255 || sy > 255) return kBlack;
    return view.pixel(sx, sy);
}

}  // namespace

TEST(Magnifier, NewBitmapIsWhite32By32) {
    const QImage bitmap = NewMagnifierBitmap();
    EXPECT_EQ(bitmap.size(), QSize(32, 32));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB888);
    EXPECT_EQ(imagePixel(bitmap, 0, 0), kWhite);
    EXPECT_EQ(imagePixel(bitmap, 31, 31), kWhite);
}

TEST(Magnifier, CopiesTheSquareAroundTheMouse) {
    const ViewBitmap view = testPicture();
    struct Case {
        int x, y;
    };
    // The last two positions are so far out that the square misses the view: at x = -20 its
    // rightmost column is still -5, so the whole square is black.
    for (const Case c : {Case{0, 0}, Case{255, 255}, Case{128, 128}, Case{40, 250}, Case{-20, 300},
                         Case{100000, 5}}) {
        const QImage bitmap = UpdateMagnifier(NewMagnifierBitmap(), view, c.x, c.y);
        for (int by = 0; by < 32; ++by)
            for (int bx = 0; bx < 32; ++bx) {
                // Position 31 is not copied, so it is still white from the new bitmap.
                const Rgb want =
                    (bx == 31 || by == 31) ? kWhite : expectedAt(view, c.x, c.y, bx, by);
                ASSERT_EQ(imagePixel(bitmap, bx, by), want)
                    << "mouse " << c.x << "," << c.y << " at " << bx << "," << by;
            }
    }
}

TEST(Magnifier, EdgesAndCrossOverTheTestPicture) {
    const ViewBitmap view = testPicture();

    // (0, 0): picture pixels 0-15 land at 15-30; positions 0-14 stay black.
    QImage b = UpdateMagnifier(NewMagnifierBitmap(), view, 0, 0);
    EXPECT_EQ(imagePixel(b, 14, 20), kBlack);
    EXPECT_EQ(imagePixel(b, 20, 14), kBlack);
    EXPECT_EQ(imagePixel(b, 15, 15), kRed);
    EXPECT_EQ(imagePixel(b, 30, 30), kRed);

    // (255, 255): picture pixels 240-255 land at 0-15 (row and column 255 still white from
    // creation); 16-30 stay black; the white band at 31 remains.
    b = UpdateMagnifier(NewMagnifierBitmap(), view, 255, 255);
    EXPECT_EQ(imagePixel(b, 0, 0), kYellow);
    EXPECT_EQ(imagePixel(b, 14, 14), kYellow);
    EXPECT_EQ(imagePixel(b, 15, 15), kWhite);
    EXPECT_EQ(imagePixel(b, 16, 0), kBlack);
    EXPECT_EQ(imagePixel(b, 30, 30), kBlack);
    EXPECT_EQ(imagePixel(b, 31, 5), kWhite);
    EXPECT_EQ(imagePixel(b, 5, 31), kWhite);

    // (128, 128): the black cross at position 14, the four colours around it.
    b = UpdateMagnifier(NewMagnifierBitmap(), view, 128, 128);
    // View column 127 lands at 127 - 128 + 15 = 14, and row 127 likewise. The loop stops before
    // 31, which the update does not write.
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(imagePixel(b, 14, i), kBlack) << i;
        EXPECT_EQ(imagePixel(b, i, 14), kBlack) << i;
    }
    EXPECT_EQ(imagePixel(b, 13, 13), kRed);
    EXPECT_EQ(imagePixel(b, 15, 13), kGreen);
    EXPECT_EQ(imagePixel(b, 13, 15), kBlue);
    EXPECT_EQ(imagePixel(b, 15, 15), kYellow);
}

TEST(Magnifier, LastColumnAndRowKeepThePreviousContent) {
    const ViewBitmap view = testPicture();
    QImage previous = NewMagnifierBitmap();
    // A colour other than the white of a new bitmap shows that the last column and row come from
    // the bitmap passed in.
    previous.fill(QColor(1, 2, 3));
    const QImage b = UpdateMagnifier(previous, view, 128, 128);
    EXPECT_EQ(imagePixel(b, 31, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(imagePixel(b, 0, 31), (Rgb{1, 2, 3}));
    EXPECT_EQ(imagePixel(b, 0, 0), kRed);

    // A bitmap of the wrong shape is taken as a new one.
    const QImage fromNull = UpdateMagnifier(QImage(), view, 128, 128);
    EXPECT_EQ(fromNull.size(), QSize(32, 32));
    EXPECT_EQ(imagePixel(fromNull, 31, 31), kWhite);
}

TEST(Magnifier, StretchReplicatesPixelsWithoutSmoothing) {
    const QImage b = UpdateMagnifier(NewMagnifierBitmap(), testPicture(), 128, 128);
    const QImage big = StretchMagnifier(b);
    ASSERT_EQ(big.size(), QSize(512, 512));
    // 512 / 32 = 16, so each bitmap pixel becomes a block of 16 by 16 and integer division leads
    // back to it. A blended edge would fail here.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            ASSERT_EQ(imagePixel(big, x, y), imagePixel(b, x / 16, y / 16)) << x << "," << y;
    EXPECT_EQ(imagePixel(big, 239, 239), kBlack);   // the cross block 224-239
    EXPECT_EQ(imagePixel(big, 240, 240), kYellow);  // the mouse block 240-255
    EXPECT_EQ(imagePixel(big, 500, 100), kWhite);   // the band along the right edge
}

TEST(Magnifier, PlacedBesideThePicturePanel) {
    struct Case {
        const char* what;
        QRect screen, mainFrame, picture;
        QPoint place;
    };
    const QSize frame(528, 556);
    // The right side comes first: 922 + 528 = 1450 just fits a screen 1450 wide. Next is left of
    // the main frame, 600 - 528 = 72, and then left of the picture, 573 - 528 = 45. The top
    // follows the picture. A place off the screen is pulled back: 200 - 528 becomes 0, and the top
    // becomes 600 - 556 = 44. On the second screen, 2650 + 528 = 3178 is held against its right
    // edge at 3200.
    const Case cases[] = {
        {"room on the right",
         {0, 0, 1920, 1080},
         {30, 2, 892, 780},
         {471, 60, 451, 281},
         {922, 60}},
        {"just enough room on the right",
         {0, 0, 1450, 1080},
         {30, 2, 892, 780},
         {471, 60, 451, 281},
         {922, 60}},
        {"room on the left only",
         {0, 0, 1440, 900},
         {600, 2, 800, 700},
         {950, 60, 450, 281},
         {72, 60}},
        {"no room beside: left of the picture",
         {0, 0, 1024, 768},
         {0, 0, 1024, 740},
         {573, 30, 451, 281},
         {45, 30}},
        {"kept on the screen", {0, 0, 800, 600}, {0, 300, 800, 300}, {200, 360, 450, 281}, {0, 44}},
        {"second screen",
         {1920, 0, 1280, 1024},
         {1950, 2, 700, 700},
         {2300, 40, 350, 281},
         {2650, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnifierPlace(c.screen, c.mainFrame, c.picture, frame), c.place) << c.what;
}
