#pragma once
// Finding the width of raw 16-bit pixels from the pixels themselves: at the right width each
// row continues into the next, so a pixel is well predicted from its left, upper and
// upper-left neighbours. Every width from 1 to 1024 (and at most half the pixel count, so
// that there are two rows to compare) is ranked by how much better that prediction is than
// at an ordinary width.
//
// Usage:
//   const WidthRanking r = FindWidths(bytes);
//   if (!r.candidates.empty()) BitmapWidth = r.candidates.front().width;
//   if (!r.confident) ...  // noise, or too few pixels: the size guess is as good

#include <cstdint>
#include <span>
#include <vector>

namespace pakscope::viewer {

inline constexpr std::int32_t kMaxFoundWidth = 1024;

struct WidthCandidate {
    std::int32_t width = 0;
    std::int64_t height = 0;  // rows at that width, the last one padded
    // 1 for rows that continue perfectly, about 0 for an unrelated width (the typical one),
    // below 0 for a width worse than typical.
    double score = 0;
};

struct WidthRanking {
    std::vector<WidthCandidate> candidates;  // best first
    // The best width stands clearly out from the rest. False for noise and for data too
    // small to judge.
    bool confident = false;
};

// Scores at least this much make a confident answer.
inline constexpr double kConfidentScore = 0.1;

// Ranks the widths for byteCount div 2 little-endian pixels of `data` (an odd last byte
// left out). Fewer than four pixels give no candidate. Near-equal scores favour exact
// divisors of the pixel count, then the smaller width. Large data is sampled (its first
// 4 MiB, and the busiest runs of those), so time and memory are bounded whatever the size.
[[nodiscard]] WidthRanking FindWidths(std::span<const std::uint8_t> data);

}  // namespace pakscope::viewer
