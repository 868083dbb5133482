#pragma once
// The raw bitmap viewer's picture: 16-bit pixel data laid out in strips on a 256 x 256
// 24-bit image, over a test picture that shows where no data reaches.
//
// Usage (main window):
//   pakscope::viewer::ViewBitmap view;              // white, as newly created
//   ResetViewBitmap(view);                          // the test picture
//   DrawPixels(view, bytes, std::uint32_t(bytes.size()), width);  // over what it holds
//   Image1->setPixmap(QPixmap::fromImage(view.image()));  // hand a copy to the image box

#include "viewer/pixel.h"

#include <QImage>

#include <compare>
#include <cstdint>
#include <span>

namespace pakscope::viewer {

inline constexpr int kViewSize = 256;  // ViewBitmap is kViewSize x kViewSize pixels

// The 256 x 256 picture in Format_RGB888. Its size and format never change; it starts white.
class ViewBitmap {
public:
    ViewBitmap();

    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] Rgb pixel(int x, int y) const;  // x, y within 0..255
    void setPixel(int x, int y, Rgb c);           // x, y within 0..255
    // Start of row y: kViewSize pixels of three bytes, red first.
    [[nodiscard]] std::uint8_t* row(int y) { return m_image.scanLine(y); }
    [[nodiscard]] const std::uint8_t* row(int y) const { return m_image.constScanLine(y); }

private:
    QImage m_image;
};

// Paints the test picture: red, green, blue and yellow squares of 127 x 127 parted by a black
// cross in column and row 127. Column 255 and row 255 keep what they held.
void ResetViewBitmap(ViewBitmap& view);

// Lays out the first byteCount bytes of data (never more than data holds) as 16-bit
// little-endian pixels in strips of `width` columns and up to 256 rows; strip n starts at
// column n * width. Every row is drawn at full width, black past the end of the data; pixels
// right of column 255 are consumed but not drawn. A width below 1 draws nothing.
// The work done is bounded by the visible area, not by the amount of data.
void DrawPixels(ViewBitmap& view, std::span<const std::uint8_t> data, std::uint32_t byteCount,
                std::int32_t width, ChannelOrder order = ChannelOrder::TopBlue);

}  // namespace pakscope::viewer
