/*
 * Copies the surroundings of a point into a small bitmap, enlarges that bitmap for display and
 * picks a screen position for the window showing it. The bitmap is passed back in on each update,
 * so what an update does not paint carries over.
 */
#include "magnifier.h"

#include <algorithm>
#include <cstring>

namespace pakscope::viewer {

QImage NewMagnifierBitmap() {
    QImage bitmap(kMagnifierSize, kMagnifierSize, QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    return bitmap;
}

QImage UpdateMagnifier(QImage previous, const ViewBitmap& view, std::int32_t x, std::int32_t y) {
    QImage bitmap = previous.size() == QSize(kMagnifierSize, kMagnifierSize) &&
                            previous.format() == QImage::Format_RGB888
                        ? std::move(previous)
                        : NewMagnifierBitmap();
    constexpr int kSide = 2 * kMagnifierReach + 1;  // 31

    // Source columns x-15..x+15 clipped to the picture, and where they land in the bitmap.
    const std::int64_t srcLeft = std::int64_t(x) - kMagnifierReach;
    const std::int64_t srcTop = std::int64_t(y) - kMagnifierReach;
    // At x = 3, srcLeft is -12, so columns 0 to 18 are copied and land at 12 to 30. The 64-bit
    // sums cannot overflow for any 32-bit x or y.
    const std::int64_t fromX = std::max<std::int64_t>(srcLeft, 0);
    const std::int64_t toX = std::min<std::int64_t>(srcLeft + kSide, kViewSize);
    const std::int64_t fromY = std::max<std::int64_t>(srcTop, 0);
    const std::int64_t toY = std::min<std::int64_t>(srcTop + kSide, kViewSize);

    for (int row = 0; row < kSide; ++row) {
        std::uint8_t* out = bitmap.scanLine(row);
        std::memset(out, 0, 3 * kSide);
        const std::int64_t sy = srcTop + row;
        // With x far outside the view, toX - fromX can be negative and would become a huge memcpy
        // size.
        if (sy < fromY || sy >= toY || fromX >= toX) continue;
        const std::uint8_t* in = view.row(int(sy));
        std::memcpy(out + 3 * (fromX - srcLeft), in + 3 * fromX, std::size_t(3 * (toX - fromX)));
    }
    return bitmap;
}

QImage StretchMagnifier(const QImage& bitmap) {
    const QImage src = bitmap.convertToFormat(QImage::Format_RGB888);
    QImage out(src.width() * kMagnifierScale, src.height() * kMagnifierScale,
               QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y) {
        const std::uint8_t* in = src.constScanLine(y / kMagnifierScale);
        std::uint8_t* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            std::memcpy(line + 3 * x, in + 3 * (x / kMagnifierScale), 3);
    }
    return out;
}

QPoint MagnifierPlace(const QRect& screen, const QRect& mainFrame, const QRect& picture,
                      const QSize& frame) {
    // The low bound wins when high is below it, so a frame larger than the screen keeps its top
    // left corner visible; std::clamp does not allow such bounds.
    const auto clamp = [](int v, int low, int high) { return std::max(low, std::min(v, high)); };
    const int y = clamp(picture.top(), screen.top(), screen.bottom() + 1 - frame.height());
    // QRect's right() is the last column inside, so the frame would cover right() + 1 to right() +
    // width: with mainFrame.right() 1400 and a screen ending at 1919, a 519 wide frame just fits.
    if (mainFrame.right() + frame.width() <= screen.right()) return {mainFrame.right() + 1, y};
    if (mainFrame.left() - frame.width() >= screen.left())
        return {mainFrame.left() - frame.width(), y};
    const int x =
        clamp(picture.left() - frame.width(), screen.left(), screen.right() + 1 - frame.width());
    return {x, y};
}

}  // namespace pakscope::viewer
