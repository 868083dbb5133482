#include "width.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pakscope::viewer {
namespace {

// Known entry sizes in bytes and their widths, searched in this order. Only the first two
// rows ever decide: every later size is twice a perfect square, settled by the root first.
constexpr std::array<std::int32_t, 16> kKnownSizes = {520, 864, 128, 162, 200, 242, 288,   338,
                                                      392, 450, 578, 648, 722, 800, 28800, 51200};
constexpr std::array<std::int32_t, 16> kKnownWidths = {10, 36, 8,  9,  10, 11, 12,  13,
                                                       14, 15, 17, 18, 19, 20, 120, 160};

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

WidthGuess GuessBitmapWidth(std::uint32_t byteCount) {
    const std::uint32_t pixels = byteCount / 2;
    // Exact for every 31-bit count: a non-square lies far enough from the next root in double.
    const double root = std::sqrt(double(pixels));
    if (root == std::floor(root)) return WidthGuess{std::int32_t(root), true};
    for (std::size_t row = 0; row < kKnownSizes.size(); ++row)
        if (std::uint32_t(kKnownSizes[row]) == byteCount)
            return WidthGuess{kKnownWidths[row], true};
    return WidthGuess{kFallbackWidth, false};
}

// Computed in 64 bits so that a typed extreme width clamps instead of wrapping.
std::int32_t AddToWidth(std::int32_t width, std::int32_t step) {
    return std::int32_t(
        std::clamp<std::int64_t>(std::int64_t(width) + step, kInt32Min, kMaxStepWidth));
}

std::int32_t SubtractFromWidth(std::int32_t width, std::int32_t step) {
    return std::int32_t(
        std::clamp<std::int64_t>(std::int64_t(width) - step, kMinStepWidth, kInt32Max));
}

}  // namespace pakscope::viewer
