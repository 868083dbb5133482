#pragma once
// Shared helpers of the viewer tests: the expected test picture, patterned pixel data and a
// literal, step-by-step drawing used as the reference for the fast one.

#include "viewer/bitmap.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace viewer_test {

using pakscope::viewer::Rgb;
using pakscope::viewer::ViewBitmap;

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kYellow{255, 255, 0};

// The test picture at (x, y) for x, y within 0..254.
inline Rgb testPictureAt(int x, int y) {
    if (x == 127 || y == 127) return kBlack;
    if (y < 127) return x < 127 ? kRed : kGreen;
    return x < 127 ? kBlue : kYellow;
}

inline Rgb imagePixel(const QImage& image, int x, int y) {
    const std::uint8_t* p = image.constScanLine(y) + 3 * x;
    return Rgb{p[0], p[1], p[2]};
}

// Pixel word k of patterned data: never 0, so a black pixel in a drawing is always padding.
inline std::uint16_t patternWord(std::int64_t k) {
    return std::uint16_t((k * 40503) | 1);
}

// byteCount bytes of patterned little-endian words (an odd count ends in half a word).
inline std::vector<std::uint8_t> patternBytes(std::size_t byteCount) {
    std::vector<std::uint8_t> bytes(byteCount);
    for (std::size_t i = 0; i < byteCount; ++i) {
        const std::uint16_t w = patternWord(std::int64_t(i / 2));
        bytes[i] = std::uint8_t(i % 2 == 0 ? w : w >> 8);
    }
    return bytes;
}

inline Rgb patternColour(std::int64_t k) {
    return pakscope::viewer::PixelColour(patternWord(k));
}

// The drawing done literally: row after row at full width, black past the data, every
// pixel visited; only pixels inside the picture are set. For widths of at least 1.
inline void referenceDrawPixels(ViewBitmap& view, const std::vector<std::uint8_t>& data,
                                std::int32_t width) {
    std::int64_t remaining = std::int64_t(data.size() / 2);
    std::int64_t stripLeft = 0;
    std::size_t pos = 0;
    for (;;) {
        for (int row = 0; row < 256; ++row) {
            for (std::int64_t i = 0; i < width; ++i) {
                std::uint16_t v = 0;
                if (pos + 1 < data.size()) v = std::uint16_t(data[pos] | data[pos + 1] << 8);
                pos += 2;
                if (stripLeft + i < 256)
                    view.setPixel(int(stripLeft + i), row, pakscope::viewer::PixelColour(v));
            }
            remaining -= width;
            if (remaining < 1) return;
        }
        stripLeft += width;
    }
}

}  // namespace viewer_test
