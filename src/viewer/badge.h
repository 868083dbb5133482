#pragma once
// A number drawn on a picture without any font of the system: decimal digits from a built-in
// 3 x 5 pixel font, each font pixel a square of the scale chosen, white on a dark plate in the
// picture's bottom right corner. A thumbnail shows a package's entry count this way.
//
// Usage:
//   RgbaPicture icon = ...;
//   DrawNumberBadge(icon, catalogue.count());

#include "viewer/scale.h"

#include <cstdint>

namespace pakscope::viewer {

// Font pixels of one digit, and around the digits on the plate.
inline constexpr std::int32_t kDigitColumns = 3;
inline constexpr std::int32_t kDigitRows = 5;
inline constexpr std::int32_t kBadgeMargin = 1;

// Draws `number` in the bottom right corner, `inset` pixels in from both edges: the plate is
// about a quarter of the picture's height, smaller when the digits would not fit across, and
// at least one picture pixel per font pixel (then cut at the picture's left edge when it is
// narrower still).
void DrawNumberBadge(RgbaPicture& picture, std::uint64_t number, std::int32_t inset = 0);

}  // namespace pakscope::viewer
