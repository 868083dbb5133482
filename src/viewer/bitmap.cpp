#include "bitmap.h"

#include <algorithm>

namespace pakscope::viewer {

ViewBitmap::ViewBitmap() : m_image(kViewSize, kViewSize, QImage::Format_RGB888) {
    m_image.fill(Qt::white);
}

Rgb ViewBitmap::pixel(int x, int y) const {
    const std::uint8_t* p = row(y) + 3 * x;
    return Rgb{p[0], p[1], p[2]};
}

void ViewBitmap::setPixel(int x, int y, Rgb c) {
    std::uint8_t* p = row(y) + 3 * x;
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
}

namespace {

// Fills columns left..right-1 and rows top..bottom-1.
void fillRect(ViewBitmap& view, int left, int top, int right, int bottom, Rgb c) {
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = view.row(y) + 3 * left;
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
        }
    }
}

}  // namespace

void ResetViewBitmap(ViewBitmap& view) {
    fillRect(view, 0, 0, 255, 255, Rgb{0, 0, 0});
    fillRect(view, 0, 0, 127, 127, Rgb{255, 0, 0});
    fillRect(view, 128, 0, 255, 127, Rgb{0, 128, 0});
    fillRect(view, 0, 128, 127, 255, Rgb{0, 0, 255});
    fillRect(view, 128, 128, 255, 255, Rgb{255, 255, 0});
}

// Pixel k of the data lands in global row r = k div width, column i = k mod width of that
// row; row r belongs to strip r div 256 (left edge (r div 256) * width) at picture row
// r mod 256. Rows drawn in all: the pixel count divided by width, rounded up, at least one.
// Only strips that start left of column 256 can show anything, and within them only the
// first 256 - left columns, so the loops visit exactly the visible pixels.
void DrawPixels(ViewBitmap& view, std::span<const std::uint8_t> data, std::uint32_t byteCount,
                std::int32_t width, ChannelOrder order) {
    if (width < 1) return;
    const std::int64_t pixels = std::min<std::uint64_t>(byteCount, data.size()) / 2;
    const std::int64_t w = width;
    const std::int64_t totalRows = std::max<std::int64_t>(1, (pixels + w - 1) / w);

    for (std::int64_t strip = 0; strip * w < kViewSize; ++strip) {
        const std::int64_t firstRow = strip * kViewSize;
        if (firstRow >= totalRows) break;
        const int left = int(strip * w);
        const int columns = int(std::min<std::int64_t>(w, kViewSize - left));
        const int rows = int(std::min<std::int64_t>(kViewSize, totalRows - firstRow));
        for (int y = 0; y < rows; ++y) {
            const std::int64_t k0 = (firstRow + y) * w;  // first pixel of this row
            const int fromData = int(std::clamp<std::int64_t>(pixels - k0, 0, columns));
            std::uint8_t* out = view.row(y) + 3 * left;
            for (int i = 0; i < fromData; ++i, out += 3) {
                const std::size_t at = std::size_t(2 * (k0 + i));
                const Rgb c = PixelColour(std::uint16_t(data[at] | data[at + 1] << 8), order);
                out[0] = c.red;
                out[1] = c.green;
                out[2] = c.blue;
            }
            std::fill(out, out + 3 * (columns - fromData), std::uint8_t(0));
        }
    }
}

}  // namespace pakscope::viewer
