#include "widthfinder.h"

#include "picture.h"
#include "pixel.h"
#include "width.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>  // std::abs
#include <memory>

namespace pakscope::viewer {

namespace {

// Pixels looked at, from the start (4 MiB): enough rows of any width, and bounded time.
constexpr std::size_t kMostAnalysed = std::size_t(1) << 21;

// The evidence comes in runs of neighbouring pixels spread evenly over the data, so that the
// inner loop runs over contiguous memory and every part of the picture has its say.
constexpr std::size_t kRunLength = 32;
// The survey scores every width on this many runs spread evenly, and as many of the busiest
// of a pool spread evenly...
constexpr std::size_t kSurveyRuns = 48;
constexpr std::size_t kBusyRuns = 48;
constexpr std::size_t kBusyPool = 4096;
// ...and the close look scores the best of them, their neighbours and multiples on this many.
constexpr std::size_t kCloseRuns = 1024;
constexpr std::size_t kShortlist = 8;
// Unrelated widths whose errors are the yardstick of each run in the close look.
constexpr std::size_t kReferenceWidths = 24;
// Below this many pixel-width pairs every width gets the close look on every pixel.
constexpr std::size_t kWholeLookBudget = std::size_t(1) << 22;

// A run's error per pixel (three channels) at which it counts half: flat ground says
// nothing about the width, and must not dilute what the edges say.
constexpr double kFlatRunError = 4.0;

// Two ranking keys this close are a tie, settled by divisors and then by the smaller width.
constexpr double kTie = 0.01;

// The size's evidence: full weight up to kSmallEntry pixels, none from kLargeEntry on.
constexpr double kSmallEntry = 1024;
constexpr double kLargeEntry = 16384;
constexpr double kDivisorWeight = 0.12;
constexpr double kGuessWeight = 0.12;
// The size guess weighs in less the further its score trails the best, and not at all from
// this lead on: then the pixels have spoken (a strip of a square pixel count).
constexpr double kClearLead = 0.05;
// Widths below this are rarely pictures: there the row above is the same row a few pixels
// back, which any smooth row predicts well.
constexpr std::int32_t kNarrowWidth = 8;
constexpr double kNarrowPenalty = 0.3;
// A picture is seldom more than twice as tall as wide or the other way round; each doubling
// beyond costs this much. A row as long as a repeating pattern of the picture (a
// checker) continues as well as the picture's own width, at an unlikely shape.
constexpr double kUsualAspect = 2.0;
constexpr double kAspectPenalty = 0.03;

// Random pixels score about 0 with a spread that shrinks with the pixels looked at; a
// confident score must stand this many such spreads clear (0.6 / sqrt(pixels) each).
constexpr double kNoiseMargin = 2.5;
// A lower score is confident still when it stands this many spreads out of the scores of
// unrelated widths: a picture mostly of grainy flat ground, with a few edges that all agree.
constexpr double kStandsOut = 8.0;

// A pixel predicted from its left neighbour a, the one above b and the upper-left c as
// a + b - c: exact on any plane, so smooth ground says nothing, and a line or edge at any
// slope costs as much as a vertical edge sheared by one pixel a row, so diagonals do not
// favour the width one off. Smoothed channel values are 0..1020, so the difference lies
// within +-2040 and its size is the smaller of it and its negation in 16-bit unsigned
// arithmetic: no branch and no signed step, so the loop over a run vectorises (also under
// the overflow checks of a sanitizer build).
inline std::uint16_t predictionError(std::int16_t x, std::int16_t a, std::int16_t b,
                                     std::int16_t c) {
    const auto d = std::uint16_t(unsigned(x) - unsigned(a) - unsigned(b) + unsigned(c));
    const auto negated = std::uint16_t(0u - unsigned(d));
    return d < negated ? d : negated;
}

// Red, green, blue, and the three mixed into one for the survey (red + 2 green + 4 blue,
// an eighth of it: unequal weights, so that a red edge on blue ground shows too).
constexpr std::size_t kMixed = 3;

struct Channels {
    // Written in full before they are read, so not cleared first.
    std::array<std::unique_ptr<std::int16_t[]>, 4> values;
    std::size_t pixels = 0;
};

// The channels as the viewer colours them, each in its own array and smoothed along the row
// with weights 1 2 1 (so four times the channel value): that removes a checkerboard, which
// dithering leaves and which continues better diagonally than straight down.
Channels splitChannels(std::span<const std::uint8_t> data, std::size_t pixels) {
    Channels c;
    c.pixels = pixels;
    for (auto& v : c.values)
        v = std::make_unique_for_overwrite<std::int16_t[]>(pixels);
    // In pieces, each loop simple enough to vectorise; a piece reads two pixels past its end,
    // and past the last pixel that one repeats, as though the row went on.
    constexpr std::size_t kPiece = 4096;
    std::array<std::array<std::int16_t, kPiece + 2>, 3> plain;
    for (std::size_t start = 0; start < pixels; start += kPiece) {
        const std::size_t count = std::min(kPiece, pixels - start);
        const std::uint8_t* bytes = data.data() + 2 * start;
        const std::size_t have = std::min(count + 2, pixels - start);
        for (std::size_t k = 0; k < have; ++k) {
            const auto v = std::uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
            const Rgb rgb = PixelColour(v);
            plain[0][k] = rgb.red;
            plain[1][k] = rgb.green;
            plain[2][k] = rgb.blue;
        }
        for (auto& p : plain)
            for (std::size_t k = have; k < count + 2; ++k)
                p[k] = p[have - 1];
        for (std::size_t i = 0; i < 3; ++i) {
            const std::int16_t* v = plain[i].data();
            std::int16_t* out = c.values[i].get() + start;
            for (std::size_t k = 0; k < count; ++k)
                out[k] = std::int16_t(v[k] + 2 * v[k + 1] + v[k + 2]);
        }
        const std::int16_t* red = c.values[0].get() + start;
        const std::int16_t* green = c.values[1].get() + start;
        const std::int16_t* blue = c.values[2].get() + start;
        std::int16_t* mixed = c.values[kMixed].get() + start;
        for (std::size_t k = 0; k < count; ++k)
            mixed[k] = std::int16_t((red[k] + 2 * green[k] + 4 * blue[k]) >> 3);
    }
    return c;
}

// Sum of the prediction errors of one channel over `length` positions from `x`, with the row
// above `width` back. A whole run's sum (32 errors of at most 2040) fits 16 bits, so the
// loop runs in 16-bit lanes throughout.
template <std::size_t length> inline int channelRunError(const std::int16_t* x, std::size_t width) {
    const std::int16_t* up = x - width;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum = std::uint16_t(unsigned(sum) + predictionError(x[i], x[i - 1], up[i], up[i - 1]));
    return sum;
}

inline int channelRunError(const std::int16_t* x, std::size_t width, std::size_t length) {
    const std::int16_t* up = x - width;
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += predictionError(x[i], x[i - 1], up[i], up[i - 1]);
    return int(sum);
}

// Which channels a score looks at: the survey the mixed one alone (a third of the work), the
// close look red, green and blue.
enum class Looks { Mixed, Colours };

// Sum of the prediction errors over `length` positions from `begin` with rows of `width`.
inline int runError(const Channels& channels, Looks looks, std::size_t begin, std::size_t width,
                    std::size_t length) {
    const std::size_t first = looks == Looks::Mixed ? kMixed : 0;
    const std::size_t end = looks == Looks::Mixed ? kMixed + 1 : kMixed;
    int sum = 0;
    for (std::size_t i = first; i < end; ++i)
        sum += length == kRunLength
                   ? channelRunError<kRunLength>(channels.values[i].get() + begin, width)
                   : channelRunError(channels.values[i].get() + begin, width, length);
    return sum;
}

// Where the runs start: `wanted` runs spread evenly over the pixels after the first, or all
// of them back to back when there are no more than that; the last one ends at the last pixel.
struct Runs {
    std::vector<std::size_t> begins;
    std::size_t length = 0;
};

Runs spreadRuns(std::size_t pixels, std::size_t wanted) {
    Runs runs;
    runs.length = std::min(kRunLength, pixels - 1);
    const std::size_t lastBegin = pixels - runs.length;
    const std::size_t fit = (pixels - 1) / runs.length;
    if (fit <= wanted) {
        for (std::size_t b = 1; b < lastBegin; b += runs.length)
            runs.begins.push_back(b);
        runs.begins.push_back(lastBegin);
    } else {
        for (std::size_t i = 0; i < wanted; ++i)
            runs.begins.push_back(1 + i * (lastBegin - 1) / (wanted - 1));
    }
    return runs;
}

// The survey's runs: `even` spread evenly, and the `busy` ones with most change from pixel to
// pixel among many spread evenly, so that a small busy part of a flat picture (a line of
// text) makes the shortlist too. The close look then weighs every part alike.
Runs surveyRuns(const Channels& channels, std::size_t even, std::size_t busy) {
    Runs runs = spreadRuns(channels.pixels, even);
    const Runs pool = spreadRuns(channels.pixels, kBusyPool);
    if (pool.begins.size() <= even + busy) return pool;
    std::vector<std::pair<int, std::size_t>> activity;  // (-change, start)
    activity.reserve(pool.begins.size());
    for (const std::size_t begin : pool.begins) {
        int change = 0;
        const std::int16_t* mixed = channels.values[kMixed].get();
        for (std::size_t k = begin; k < begin + pool.length; ++k)
            change += std::abs(mixed[k] - mixed[k - 1]);
        activity.emplace_back(-change, begin);
    }
    std::partial_sort(activity.begin(), activity.begin() + std::ptrdiff_t(busy), activity.end());
    for (std::size_t i = 0; i < busy; ++i)
        runs.begins.push_back(activity[i].second);
    std::sort(runs.begins.begin(), runs.begins.end());
    runs.begins.erase(std::unique(runs.begins.begin(), runs.begins.end()), runs.begins.end());
    return runs;
}

struct WidthEvidence {
    double score = 0;
    double pixels = 0;  // pixels that had a row above at this width
};

// Scores `widths` on `runs`. Each run is judged on its own against its typical error (the
// median over the widths marked as references, which stand for an unrelated width), so a run
// counts at most once whatever its contrast: a strong edge or line cannot outvote the rest of
// the picture. Flat runs weigh little. A run has a say on a width only when it has a whole
// row above it at that width.
std::vector<WidthEvidence> scoreWidths(const Channels& channels, Looks looks, const Runs& runs,
                                       const std::vector<std::size_t>& widths,
                                       const std::vector<bool>& isReference) {
    std::vector<WidthEvidence> evidence(widths.size());
    std::vector<double> weighted(widths.size());
    std::vector<double> weights(widths.size());
    std::vector<int> errors(widths.size());
    std::vector<int> yardstick;
    yardstick.reserve(widths.size());
    for (const std::size_t begin : runs.begins) {
        yardstick.clear();
        std::size_t valid = 0;  // widths are ascending: those up to `valid` have a row above
        while (valid < widths.size() && widths[valid] < begin) {
            errors[valid] = runError(channels, looks, begin, widths[valid], runs.length);
            if (isReference[valid]) yardstick.push_back(errors[valid]);
            ++valid;
        }
        if (yardstick.size() < 3) continue;
        const auto middle = yardstick.begin() + std::ptrdiff_t(yardstick.size() / 2);
        std::nth_element(yardstick.begin(), middle, yardstick.end());
        const double typical = *middle;
        if (typical <= 0) continue;
        const double weight = typical / (typical + kFlatRunError * double(runs.length));
        for (std::size_t i = 0; i < valid; ++i) {
            weighted[i] += weight * std::clamp(1.0 - errors[i] / typical, -1.0, 1.0);
            weights[i] += weight;
            evidence[i].pixels += double(runs.length);
        }
    }
    for (std::size_t i = 0; i < widths.size(); ++i)
        evidence[i].score = weights[i] > 0 ? weighted[i] / weights[i] : 0.0;
    return evidence;
}

// The widths worth a close look: the survey's best, one either side of each (a picture
// sheared by one pixel a row), and their multiples and halves and thirds; the size guess;
// and the references.
std::vector<std::size_t> closeLookWidths(const std::vector<WidthEvidence>& survey,
                                         std::size_t maxWidth, std::size_t guess,
                                         const std::vector<std::size_t>& references) {
    std::vector<std::size_t> order(maxWidth);
    for (std::size_t w = 1; w <= maxWidth; ++w)
        order[w - 1] = w;
    const std::size_t shortlist = std::min(kShortlist, maxWidth);
    std::partial_sort(
        order.begin(), order.begin() + std::ptrdiff_t(shortlist), order.end(),
        [&](std::size_t a, std::size_t b) { return survey[a - 1].score > survey[b - 1].score; });
    std::vector<std::size_t> widths(references);
    auto add = [&](std::size_t w) {
        if (w >= 1 && w <= maxWidth) widths.push_back(w);
    };
    for (std::size_t i = 0; i < shortlist; ++i) {
        const std::size_t w = order[i];
        add(w);
        add(w - 1);
        add(w + 1);
        add(2 * w);
        add(3 * w);
        if (w % 2 == 0) add(w / 2);
        if (w % 3 == 0) add(w / 3);
    }
    add(guess);
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

}  // namespace

WidthRanking FindWidths(std::span<const std::uint8_t> data) {
    WidthRanking ranking;
    const std::size_t allPixels = data.size() / 2;
    const std::size_t pixels = std::min(allPixels, kMostAnalysed);
    const std::size_t maxWidth = std::min<std::size_t>(kMaxFoundWidth, pixels / 2);
    if (pixels < 4 || maxWidth < 1) return ranking;

    const Channels channels = splitChannels(data, pixels);
    std::vector<std::size_t> allWidths(maxWidth);
    for (std::size_t w = 1; w <= maxWidth; ++w)
        allWidths[w - 1] = w;
    const auto byteCount = std::uint32_t(std::min<std::size_t>(data.size(), UINT32_MAX));
    const auto guess = std::size_t(GuessBitmapWidth(byteCount).width);

    // Small data: every width on every pixel. Else a survey of every width on a thin even
    // sample, then a close look at the promising widths on many more pixels.
    std::vector<WidthEvidence> evidence(maxWidth);
    std::vector<bool> closelyLooked(maxWidth + 1, false);
    std::vector<double> unrelated;  // scores of the widths that stand for an unrelated one
    if (pixels * maxWidth <= kWholeLookBudget) {
        evidence = scoreWidths(channels, Looks::Colours, spreadRuns(pixels, pixels), allWidths,
                               std::vector<bool>(maxWidth, true));
        std::fill(closelyLooked.begin(), closelyLooked.end(), true);
        for (std::size_t w = 2; w <= maxWidth; ++w)
            unrelated.push_back(evidence[w - 1].score);
    } else {
        evidence = scoreWidths(channels, Looks::Mixed, surveyRuns(channels, kSurveyRuns, kBusyRuns),
                               allWidths, std::vector<bool>(maxWidth, true));
        std::vector<std::size_t> references;
        for (std::size_t i = 0; i < kReferenceWidths; ++i)
            references.push_back(kNarrowWidth +
                                 (2 * i + 1) * (maxWidth - kNarrowWidth) / (2 * kReferenceWidths));
        const std::vector<std::size_t> close =
            closeLookWidths(evidence, maxWidth, guess, references);
        std::vector<bool> isReference(close.size());
        for (std::size_t i = 0; i < close.size(); ++i)
            isReference[i] = std::binary_search(references.begin(), references.end(), close[i]);
        const std::vector<WidthEvidence> closer = scoreWidths(
            channels, Looks::Colours, spreadRuns(pixels, kCloseRuns), close, isReference);
        for (std::size_t i = 0; i < close.size(); ++i) {
            evidence[close[i] - 1] = closer[i];
            closelyLooked[close[i]] = true;
            if (isReference[i]) unrelated.push_back(closer[i].score);
        }
    }
    // Rows of one pixel have their left neighbour above them: the test cannot tell them from
    // a smooth row, so width 1 counts as typical.
    evidence[0].score = 0;

    // The ranking key: the pixels' score, plus for small entries what the size says (an exact
    // divisor of the pixel count, the size guess), less a little for very narrow widths and
    // for unlikely shapes.
    const double smallness = std::clamp(std::log2(kLargeEntry / double(allPixels)) /
                                            std::log2(kLargeEntry / kSmallEntry),
                                        0.0, 1.0);
    struct Ranked {
        WidthCandidate candidate;
        bool close = false;
        double key = 0;
        double pixels = 0;
    };
    double bestScore = 0;
    for (std::size_t w = 1; w <= maxWidth; ++w)
        if (closelyLooked[w]) bestScore = std::max(bestScore, evidence[w - 1].score);
    std::vector<Ranked> ranked;
    ranked.reserve(maxWidth);
    for (std::size_t w = 1; w <= maxWidth; ++w) {
        const WidthEvidence& e = evidence[w - 1];
        double key = e.score;
        if (allPixels % w == 0) key += smallness * kDivisorWeight;
        if (w == guess)
            key += smallness * kGuessWeight *
                   std::clamp(1.0 - (bestScore - e.score) / kClearLead, 0.0, 1.0);
        if (w < std::size_t(kNarrowWidth))
            key -= kNarrowPenalty * double(std::size_t(kNarrowWidth) - w) / kNarrowWidth;
        const double rows = double(allPixels) / double(w);
        const double aspect = std::max(rows / double(w), double(w) / rows);
        key -= kAspectPenalty * std::max(0.0, std::log2(aspect / kUsualAspect));
        ranked.push_back(
            {{std::int32_t(w), PictureRows(std::uint64_t(allPixels) * 2, std::int32_t(w)), e.score},
             closelyLooked[w],
             key,
             e.pixels});
    }
    // The closely looked widths first (their scores rest on more pixels), each group best
    // first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.close != b.close) return a.close;
        return a.key > b.key;
    });

    // Among the widths tied with the best, exact divisors first, then the smaller width: a
    // multiple of the width that is no better is not the picture's width.
    const double best = ranked.front().key;
    const auto tiedEnd = std::find_if(ranked.begin(), ranked.end(), [&](const Ranked& r) {
        return !r.close || r.key < best - kTie;
    });
    std::sort(ranked.begin(), tiedEnd, [pixels = allPixels](const Ranked& a, const Ranked& b) {
        const bool da = pixels % std::size_t(a.candidate.width) == 0;
        const bool db = pixels % std::size_t(b.candidate.width) == 0;
        if (da != db) return da;
        return a.candidate.width < b.candidate.width;
    });

    const Ranked& first = ranked.front();
    const double noiseFloor = first.pixels > 0 ? kNoiseMargin * 0.6 / std::sqrt(first.pixels) : 1.0;
    // How far the first stands out of the unrelated widths, in their spread (median and
    // median deviation, so that a multiple of the width among them does not count).
    double standsOut = 0;
    if (unrelated.size() >= 3) {
        auto middle = unrelated.begin() + std::ptrdiff_t(unrelated.size() / 2);
        std::nth_element(unrelated.begin(), middle, unrelated.end());
        const double median = *middle;
        for (double& u : unrelated)
            u = std::abs(u - median);
        std::nth_element(unrelated.begin(), middle, unrelated.end());
        const double spread = std::max(1.4826 * *middle, 1e-6);
        standsOut = (first.candidate.score - median) / spread;
    }
    ranking.confident = first.candidate.score >= noiseFloor &&
                        (first.candidate.score >= kConfidentScore || standsOut >= kStandsOut);
    ranking.candidates.reserve(ranked.size());
    for (const Ranked& r : ranked)
        ranking.candidates.push_back(r.candidate);
    return ranking;
}

}  // namespace pakscope::viewer
