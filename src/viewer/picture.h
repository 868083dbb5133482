#pragma once
// A ".bmp" entry's raw 16-bit pixels as a whole picture and back, for editing outside the
// program: pixel k lands in row k div width, column k mod width, coloured as the viewer colours
// it (PixelColour); padding past the last pixel is black.

#include "viewer/bitmap.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pakscope::viewer {

// Rows needed for the pixels of byteCount bytes at `width` (at least one).
[[nodiscard]] std::int64_t PictureRows(std::uint64_t byteCount, std::int32_t width);

// The picture of `data` (byteCount div 2 pixels, a last odd byte left out) at `width`; a null
// image for a width below 1 or a picture too large for QImage.
[[nodiscard]] QImage PixelsToImage(std::span<const std::uint8_t> data, std::int32_t width,
                                   ChannelOrder order = ChannelOrder::TopBlue);

// A colour as a 16-bit pixel word: top five bits of blue in bits 15-11, top six of green in
// 10-5, top five of red in 4-0 (red and blue the other way round for TopRed). PixelColour's
// colours convert back to their words exactly, in the same order.
[[nodiscard]] constexpr std::uint16_t PixelWord(std::uint8_t red, std::uint8_t green,
                                                std::uint8_t blue,
                                                ChannelOrder order = ChannelOrder::TopBlue) {
    const std::uint8_t high = order == ChannelOrder::TopBlue ? blue : red;
    const std::uint8_t low = order == ChannelOrder::TopBlue ? red : blue;
    return std::uint16_t((high >> 3) << 11 | (green >> 2) << 5 | (low >> 3));
}

// Writes the picture's pixels back over the pixel words of `data` (as many as it holds; the
// picture's padding is ignored). False, and nothing changed, when the picture is not
// width x PictureRows in size.
[[nodiscard]] bool ImageToPixels(const QImage& image, std::int32_t width,
                                 std::vector<std::uint8_t>& data,
                                 ChannelOrder order = ChannelOrder::TopBlue);

// The width at which a picture of imageWidth x imageHeight holds exactly the pixels of
// byteCount bytes: its rows are PictureRows at that width (the last one may be padded).
// nullopt when no width fits, so the picture cannot go back over those pixels.
[[nodiscard]] std::optional<std::int32_t>
FittingWidth(std::int64_t imageWidth, std::int64_t imageHeight, std::uint64_t byteCount);

// What the picture at `width` shows at column x, row y: the pixel's byte offset in the data,
// its word and its colour. nullopt outside the picture or in the padding after the last pixel.
struct PixelInfo {
    std::uint64_t offset = 0;
    std::uint16_t word = 0;
};
[[nodiscard]] std::optional<PixelInfo> PixelAt(std::span<const std::uint8_t> data,
                                               std::int32_t width, std::int64_t x, std::int64_t y);

}  // namespace pakscope::viewer
