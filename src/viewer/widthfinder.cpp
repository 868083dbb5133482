#include "widthfinder.h"

#include "bitmap.h"
#include "picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pakscope::viewer {

namespace {

// Sampled pixels: kBlocks runs of kBlockLength neighbours, so the inner loop runs over
// contiguous memory and the cost stays fixed for large entries.
constexpr std::size_t kBlocks = 16;
constexpr std::size_t kBlockLength = 256;

// Pixels looked at, from the start: enough rows of any width, and bounded memory.
constexpr std::size_t kMostAnalysed = std::size_t(1) << 21;

// Two scores this close are a tie, settled by divisors and then by the smaller width.
constexpr double kTie = 0.01;

// Median edge predictor: the median of the left neighbour a, the upper b and a + b - c with
// the upper-left c: min(a, b) or max(a, b) at an edge, a + b - c on a smooth surface.
// Written without branches so the loop over a run vectorises.
inline std::int16_t predictionError(std::int16_t x, std::int16_t a, std::int16_t b,
                                    std::int16_t c) {
    // Channel values are 0..255, so every step stays within 16 bits.
    const auto smooth = std::int16_t(a + b - c);
    const std::int16_t p = std::max(std::min(a, b), std::min(std::max(a, b), smooth));
    const auto d = std::int16_t(x - p);
    return d < 0 ? std::int16_t(-d) : d;
}

// Sum of the prediction errors over kBlockLength positions from `begin`; the fixed count and
// the 16-bit lanes let the compiler vectorise the loop.
inline int runError(const std::int16_t* v, std::size_t begin, std::size_t width) {
    const std::int16_t* x = v + begin;
    const std::int16_t* up = v + begin - width;
    int sum = 0;
    for (std::size_t i = 0; i < kBlockLength; ++i)
        sum += predictionError(x[i], x[i - 1], up[i], up[i - 1]);
    return sum;
}

// Sum of the prediction errors over the sampled runs for rows of `width`.
std::int64_t widthError(const std::array<std::vector<std::int16_t>, 3>& channels,
                        const std::vector<std::size_t>& runs, std::size_t width) {
    std::int64_t total = 0;
    for (const auto& channel : channels)
        for (const std::size_t begin : runs)
            total += runError(channel.data(), begin, width);
    return total;
}

}  // namespace

WidthRanking FindWidths(std::span<const std::uint8_t> data) {
    WidthRanking ranking;
    const std::size_t allPixels = data.size() / 2;
    const std::size_t pixels = std::min(allPixels, kMostAnalysed);
    const std::size_t maxWidth = std::min<std::size_t>(kMaxFoundWidth, pixels / 2);
    if (pixels < 4 || maxWidth < 1) return ranking;

    // The channels as the viewer colours them, each in its own array.
    std::array<std::vector<std::int16_t>, 3> channels;
    // Padded with 0 to a whole run for data that holds less than one.
    for (auto& c : channels)
        c.resize(pixels + kBlockLength);
    for (std::size_t k = 0; k < pixels; ++k) {
        const Rgb c = PixelColour(std::uint16_t(data[2 * k] | data[2 * k + 1] << 8));
        channels[0][k] = c.red;
        channels[1][k] = c.green;
        channels[2][k] = c.blue;
    }

    // The same positions for every width, each with a full upper-left neighbour: all of
    // them for small data, else the busiest runs (most change from pixel to pixel), since
    // flat ground says nothing about the width.
    const std::size_t first = maxWidth + 1;
    std::vector<std::size_t> runs;
    if (pixels - first <= kBlocks * kBlockLength) {
        // Whole runs; the last one overlaps the one before rather than reading past the
        // pixels, unless the data holds less than one run.
        for (std::size_t begin = first; begin < pixels; begin += kBlockLength)
            runs.push_back(pixels - first >= kBlockLength ? std::min(begin, pixels - kBlockLength)
                                                          : begin);
    } else {
        std::vector<std::pair<std::int64_t, std::size_t>> activity;  // (-change, start)
        for (std::size_t begin = first; begin + kBlockLength <= pixels; begin += kBlockLength) {
            std::int64_t change = 0;
            for (const auto& channel : channels)
                for (std::size_t k = begin; k < begin + kBlockLength; ++k)
                    change += std::abs(channel[k] - channel[k - 1]);
            activity.emplace_back(-change, begin);
        }
        std::partial_sort(activity.begin(), activity.begin() + std::ptrdiff_t(kBlocks),
                          activity.end());
        for (std::size_t b = 0; b < kBlocks; ++b)
            runs.push_back(activity[b].second);
    }

    std::vector<std::int64_t> errors(maxWidth + 1);
    for (std::size_t w = 1; w <= maxWidth; ++w)
        errors[w] = widthError(channels, runs, w);

    // The typical width's error is the yardstick: the median over all widths.
    std::vector<std::int64_t> sorted(errors.begin() + 1, errors.end());
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2),
                     sorted.end());
    const double typical = double(sorted[sorted.size() / 2]);

    ranking.candidates.reserve(maxWidth);
    for (std::size_t w = 1; w <= maxWidth; ++w) {
        // Rows of one pixel have their left neighbour above them: the test cannot tell them
        // from a smooth row, so width 1 counts as typical.
        const double score = typical > 0 && w > 1 ? 1.0 - double(errors[w]) / typical : 0.0;
        ranking.candidates.push_back(
            {std::int32_t(w), PictureRows(std::uint64_t(allPixels) * 2, std::int32_t(w)), score});
    }
    std::stable_sort(
        ranking.candidates.begin(), ranking.candidates.end(),
        [](const WidthCandidate& a, const WidthCandidate& b) { return a.score > b.score; });

    // Among the widths tied with the best, exact divisors first, then the smaller width.
    const double best = ranking.candidates.front().score;
    const auto tiedEnd =
        std::find_if(ranking.candidates.begin(), ranking.candidates.end(),
                     [&](const WidthCandidate& c) { return c.score < best - kTie; });
    std::sort(ranking.candidates.begin(), tiedEnd,
              [pixels = allPixels](const WidthCandidate& a, const WidthCandidate& b) {
                  const bool da = pixels % std::size_t(a.width) == 0;
                  const bool db = pixels % std::size_t(b.width) == 0;
                  if (da != db) return da;
                  return a.width < b.width;
              });

    ranking.confident = typical > 0 && best >= kConfidentScore;
    return ranking;
}

}  // namespace pakscope::viewer
