/*
 * Stamps a number onto an RGBA picture in place, by painting filled rectangles. The digit count
 * fixes the plate's size in font pixels, a whole-number scale turns that into picture pixels, and
 * the plate is filled before the digits because later fills overwrite earlier ones.
 */
#include "badge.h"

#include <algorithm>
#include <array>
#include <string>

namespace pakscope::viewer {

namespace {

// Each digit's five rows, three bits a row, the left column in the highest bit.
constexpr std::array<std::array<std::uint8_t, kDigitRows>, 10> kDigits = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

constexpr std::array<std::uint8_t, 4> kPlate = {39, 3, 61, 230};  // the icon's dark purple
constexpr std::array<std::uint8_t, 4> kInk = {255, 255, 255, 255};

// Clips the rectangle to the picture, so callers may pass one that starts left of or above it.
// Pixels are replaced, alpha included, not blended: the plate ends up with alpha 230 whatever was
// beneath.
void fill(RgbaPicture& picture, std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
          const std::array<std::uint8_t, 4>& colour) {
    for (std::int32_t y = std::max(y0, 0); y < std::min(y0 + h, picture.height); ++y)
        for (std::int32_t x = std::max(x0, 0); x < std::min(x0 + w, picture.width); ++x) {
            std::uint8_t* p = picture.rgba.data() + (std::size_t(y) * picture.width + x) * 4;
            std::copy(colour.begin(), colour.end(), p);
        }
}

}  // namespace

void DrawNumberBadge(RgbaPicture& picture, std::uint64_t number, std::int32_t inset) {
    if (picture.width < 1 || picture.height < 1) return;
    // At most a quarter of the shorter side, so roomAcross stays positive.
    inset = std::clamp(inset, 0, std::min(picture.width, picture.height) / 4);
    const std::int32_t roomAcross = picture.width - inset;
    const std::string digits = std::to_string(number);
    const auto count = std::int32_t(digits.size());
    // Font pixels across and down the plate: digits, a column between two, and the margin.
    const std::int32_t across = count * kDigitColumns + (count - 1) + 2 * kBadgeMargin;
    const std::int32_t down = kDigitRows + 2 * kBadgeMargin;
    std::int32_t scale = std::max(1, picture.height / (4 * down));
    // For 42 on a 128 x 128 picture with inset 10, across is 9 and down 7: the height allows 128 /
    // 28 = 4, the width 118 / 9 = 13, so scale is 4 and the 36 x 28 plate starts at (82, 90).
    scale = std::max(1, std::min(scale, roomAcross / across));
    const std::int32_t plateWidth = across * scale;
    const std::int32_t plateHeight = down * scale;
    const std::int32_t left = roomAcross - plateWidth;
    const std::int32_t top = picture.height - inset - plateHeight;
    fill(picture, left, top, plateWidth, plateHeight, kPlate);
    for (std::int32_t d = 0; d < count; ++d) {
        const auto& glyph = kDigits[std::size_t(digits[std::size_t(d)] - '0')];
        const std::int32_t x0 = left + (kBadgeMargin + d * (kDigitColumns + 1)) * scale;
        // Column 0 tests bit 2: a row value of 6 (binary 110) lights columns 0 and 1.
        for (std::int32_t row = 0; row < kDigitRows; ++row)
            for (std::int32_t col = 0; col < kDigitColumns; ++col)
                if (glyph[std::size_t(row)] >> (kDigitColumns - 1 - col) & 1)
                    fill(picture, x0 + col * scale, top + (kBadgeMargin + row) * scale, scale,
                         scale, kInk);
    }
}

}  // namespace pakscope::viewer
