#pragma once
// Finding the width of raw 16-bit pixels from the pixels themselves: at the right width each
// row continues into the next, so a pixel is well predicted from its left, upper and
// upper-left neighbours (as left + upper - upper-left, on the channels lightly smoothed along
// the row). Every width from 1 to 1024 (and at most half the pixel count, so that there are
// two rows to compare) is ranked by how much better that prediction is than at an unrelated
// width.
//
// The evidence comes from short runs spread evenly over the whole entry, each run judged
// against its own typical error, so that one strong edge or diagonal line cannot outvote the
// rest of the picture. A survey scores every width on a thin sample; the best widths, one
// either side of each (a picture one pixel too wide or narrow looks sheared, and a diagonal
// line continues as well there) and their multiples and fractions are then scored on many more
// pixels. A multiple that is no better than its fundamental loses to it, and shapes far from
// square (a row as long as a repeating pattern) rank a little lower. For small entries
// (icons) the size weighs in too: exact divisors of the pixel count and the size guess
// (GuessBitmapWidth) move up, though a width the pixels clearly favour still wins.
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
    // Best first: the widths scored on many pixels, then the rest, each in the order of their
    // scores with the size's evidence added for small entries.
    std::vector<WidthCandidate> candidates;
    // The best width stands clearly out from the rest, on the pixels' evidence alone. False
    // for noise, flat data and data too small to judge.
    bool confident = false;
};

// Scores at least this much make a confident answer (given enough pixels that noise cannot
// reach it); a lower score does when it stands far out of the scores of unrelated widths.
inline constexpr double kConfidentScore = 0.1;

// Ranks the widths for byteCount div 2 little-endian pixels of `data` (an odd last byte
// left out). Fewer than four pixels give no candidate. Near-equal scores favour exact
// divisors of the pixel count, then the smaller width. Only the first 4 MiB are looked at,
// and large data is sampled, so time and memory are bounded whatever the size.
[[nodiscard]] WidthRanking FindWidths(std::span<const std::uint8_t> data);

}  // namespace pakscope::viewer
