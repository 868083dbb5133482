#pragma once
// A ".bmp" entry's raw 16-bit pixels as a whole picture and back, for editing outside the
// program: pixel k lands in row k div width, column k mod width, coloured as the viewer colours
// it (PixelColour); padding past the last pixel is black. The picture is a plain value (rows of
// three bytes a pixel); png.h reads and writes it as a PNG, image.h shows it in a window.

#include "viewer/pixel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pakscope::viewer {

// Neither side of a picture is longer than this, whichever way it is made or read.
inline constexpr std::int64_t kMaxPictureSide = 32767;

// A picture of width x height pixels, three bytes each (red, green, blue), rows top first with
// nothing between them.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    [[nodiscard]] std::uint8_t* row(std::int32_t y) {
        return rgb.data() + std::size_t(y) * std::size_t(width) * 3;
    }
    [[nodiscard]] const std::uint8_t* row(std::int32_t y) const {
        return rgb.data() + std::size_t(y) * std::size_t(width) * 3;
    }
    [[nodiscard]] Rgb pixel(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* p = row(y) + 3 * std::size_t(x);
        return Rgb{p[0], p[1], p[2]};
    }
    friend bool operator==(const Picture&, const Picture&) = default;
};

// A picture with transparency: width x height pixels of four bytes (red, green, blue, alpha:
// 0 clear to 255 opaque), rows top first with nothing between them. What thumbnails are
// drawn on; scale.h makes one of a Picture.
struct RgbaPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    friend bool operator==(const RgbaPicture&, const RgbaPicture&) = default;
};

// Rows needed for the pixels of byteCount bytes at `width` (at least one).
[[nodiscard]] std::int64_t PictureRows(std::uint64_t byteCount, std::int32_t width);

// The picture of `data` (byteCount div 2 pixels, a last odd byte left out) at `width`; nullopt
// for a width below 1 or a side longer than kMaxPictureSide.
[[nodiscard]] std::optional<Picture> PixelsToPicture(std::span<const std::uint8_t> data,
                                                     std::int32_t width,
                                                     ChannelOrder order = ChannelOrder::TopBlue);

// Writes the picture's pixels back over the pixel words of `data` (as many as it holds; the
// picture's padding is ignored). False, and nothing changed, when the picture is not
// width x PictureRows in size.
[[nodiscard]] bool PictureToPixels(const Picture& picture, std::int32_t width,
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
