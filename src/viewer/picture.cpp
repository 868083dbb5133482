/*
 * Converts between 16-bit pixel data, low byte first, and three-byte RGB pictures. PictureRows
 * turns a byte count and width into a height; both conversions and FittingWidth rely on it, so a
 * picture made at one width is accepted back at that width. PixelAt works from the pixel index
 * alone.
 */
#include "picture.h"

#include <algorithm>

namespace pakscope::viewer {

std::int64_t PictureRows(std::uint64_t byteCount, std::int32_t width) {
    // Keeps the division below defined: PixelsToPicture calls this before it checks the width
    // itself.
    if (width < 1) return 0;
    const std::int64_t pixels = std::int64_t(byteCount / 2);
    // Rounds up: 10 bytes are 5 pixels, so width 2 gives (5 + 2 - 1) / 2 = 3 rows.
    return std::max<std::int64_t>(1, (pixels + width - 1) / width);
}

std::optional<Picture> PixelsToPicture(std::span<const std::uint8_t> data, std::int32_t width,
                                       ChannelOrder order) {
    const std::int64_t rows = PictureRows(data.size(), width);
    // Tested before the allocation, and it makes narrowing rows to 32 bits lossless.
    if (width < 1 || width > kMaxPictureSide || rows > kMaxPictureSide) return std::nullopt;
    Picture picture{width, std::int32_t(rows), {}};
    picture.rgb.assign(std::size_t(width) * std::size_t(rows) * 3, 0);  // black padding
    const std::size_t pixels = data.size() / 2;
    std::uint8_t* p = picture.rgb.data();
    for (std::size_t k = 0; k < pixels; ++k, p += 3) {
        const Rgb c = PixelColour(std::uint16_t(data[2 * k] | data[2 * k + 1] << 8), order);
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
    }
    return picture;
}

bool PictureToPixels(const Picture& picture, std::int32_t width, std::vector<std::uint8_t>& data,
                     ChannelOrder order) {
    // With the sizes equal, the rounded-up rows hold at least as many pixels as data, so the loop
    // cannot read past rgb.
    if (width < 1 || picture.width != width || picture.height != PictureRows(data.size(), width) ||
        picture.rgb.size() != std::size_t(picture.width) * std::size_t(picture.height) * 3)
        return false;
    // An odd last byte belongs to no pixel and stays as it was.
    const std::size_t pixels = data.size() / 2;
    const std::uint8_t* p = picture.rgb.data();
    for (std::size_t k = 0; k < pixels; ++k, p += 3) {
        const std::uint16_t v = PixelWord(p[0], p[1], p[2], order);
        data[2 * k] = std::uint8_t(v);
        data[2 * k + 1] = std::uint8_t(v >> 8);
    }
    return true;
}

std::optional<std::int32_t> FittingWidth(std::int64_t imageWidth, std::int64_t imageHeight,
                                         std::uint64_t byteCount) {
    if (imageWidth < 1 || imageWidth > kMaxPictureSide || imageHeight < 1) return std::nullopt;
    if (PictureRows(byteCount, std::int32_t(imageWidth)) != imageHeight) return std::nullopt;
    return std::int32_t(imageWidth);
}

std::optional<PixelInfo> PixelAt(std::span<const std::uint8_t> data, std::int32_t width,
                                 std::int64_t x, std::int64_t y) {
    if (width < 1 || x < 0 || y < 0 || x >= width) return std::nullopt;
    const std::uint64_t k = std::uint64_t(y) * std::uint64_t(width) + std::uint64_t(x);
    // Catches padding and rows below the picture alike: with 5 pixels at width 2, column 1 of row
    // 2 is k = 5.
    if (k >= data.size() / 2) return std::nullopt;
    return PixelInfo{2 * k, std::uint16_t(data[2 * k] | data[2 * k + 1] << 8)};
}

}  // namespace pakscope::viewer
