/*
 * Shrinks RGBA pictures by area averaging. FitInside picks the target size, WithAlpha gives an RGB
 * picture the alpha channel that ScaleDown expects, and ScaleDown takes its weights for each axis
 * from spansFor. Colours are summed multiplied by their alpha and divided by the averaged alpha at
 * the end.
 */
#include "scale.h"

#include <algorithm>
#include <cmath>

namespace pakscope::viewer {

namespace {

// How much of each source pixel along one side falls into each new pixel: for new pixel i,
// the source pixels from first[i] on, with their shares (summing to 1).
struct Spans {
    std::vector<std::int32_t> first;
    std::vector<std::vector<double>> shares;
};

// Cuts the source side into `to` equal stretches and measures how far each overlaps the source
// pixels. From 5 to 2 the step is 2.5: new pixel 0 takes pixels 0, 1, 2 with shares 0.4, 0.4, 0.2,
// and new pixel 1 starts at pixel 2 with 0.2, 0.4, 0.4.
Spans spansFor(std::int32_t from, std::int32_t to) {
    Spans s;
    const double step = double(from) / double(to);
    for (std::int32_t i = 0; i < to; ++i) {
        const double begin = i * step;
        // Rounding could carry the last end slightly past the source side, so it is held there.
        const double end = std::min(double(from), (i + 1) * step);
        const auto first = std::int32_t(std::floor(begin));
        std::vector<double> shares;
        for (std::int32_t k = first; k < from && k < end; ++k) {
            const double part = std::min(end, double(k + 1)) - std::max(begin, double(k));
            shares.push_back(part / step);
        }
        s.first.push_back(first);
        s.shares.push_back(std::move(shares));
    }
    return s;
}

std::uint8_t toByte(double v) {
    // The bounds are long because std::clamp needs all three arguments of one type and std::lround
    // returns long.
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

RgbaPicture WithAlpha(const Picture& picture) {
    RgbaPicture out{picture.width, picture.height, {}};
    const std::size_t pixels = std::size_t(picture.width) * std::size_t(picture.height);
    out.rgba.resize(pixels * 4);
    for (std::size_t k = 0; k < pixels; ++k) {
        std::copy_n(picture.rgb.begin() + std::ptrdiff_t(3 * k), 3,
                    out.rgba.begin() + std::ptrdiff_t(4 * k));
        out.rgba[4 * k + 3] = 255;
    }
    return out;
}

std::pair<std::int32_t, std::int32_t> FitInside(std::int32_t width, std::int32_t height,
                                                std::int32_t side) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    side = std::max(side, 1);
    if (width <= side && height <= side) return {width, height};
    // Scales side a by side / b: 300 x 200 into 128 gives 200 * 128 / 300 = 85.3, so 85. A very
    // thin picture would round to 0, hence the minimum.
    const auto shorter = [&](std::int32_t a, std::int32_t b) {
        return std::max<std::int32_t>(1, std::int32_t(std::lround(double(a) * side / b)));
    };
    if (width >= height) return {side, shorter(height, width)};
    return {shorter(width, height), side};
}

RgbaPicture ScaleDown(const RgbaPicture& picture, std::int32_t width, std::int32_t height) {
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires even for
    // an empty picture.
    width = std::clamp(width, 1, std::max(picture.width, 1));
    height = std::clamp(height, 1, std::max(picture.height, 1));
    RgbaPicture out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
    if (picture.width < 1 || picture.height < 1) return out;
    // Returning the source also keeps the colours of fully clear pixels, which the averaging below
    // would turn to 0.
    if (width == picture.width && height == picture.height) return picture;
    const Spans across = spansFor(picture.width, width);
    const Spans down = spansFor(picture.height, height);
    // Each new row from the source rows it covers, each of those first averaged across into
    // premultiplied pixels of the new width; only two rows are held at a time.
    std::vector<double> acrossRow(std::size_t(width) * 4), sumRow(std::size_t(width) * 4);
    // Overwrites acrossRow on each call, so the caller must add it to sumRow before asking for the
    // next source row.
    const auto averageAcross = [&](std::int32_t y) {
        const std::uint8_t* src = picture.rgba.data() + std::size_t(y) * picture.width * 4;
        for (std::int32_t x = 0; x < width; ++x) {
            double* sum = acrossRow.data() + std::size_t(x) * 4;
            std::fill_n(sum, 4, 0.0);
            for (std::size_t k = 0; k < across.shares[x].size(); ++k) {
                const std::uint8_t* p = src + std::size_t(across.first[x] + std::int32_t(k)) * 4;
                const double share = across.shares[x][k];
                for (int c = 0; c < 3; ++c)
                    sum[c] += share * p[3] / 255.0 * p[c];
                sum[3] += share * p[3];
            }
        }
    };
    for (std::int32_t y = 0; y < height; ++y) {
        std::fill(sumRow.begin(), sumRow.end(), 0.0);
        for (std::size_t k = 0; k < down.shares[y].size(); ++k) {
            // A source row split between two new rows is averaged across again for the second one.
            averageAcross(down.first[y] + std::int32_t(k));
            for (std::size_t i = 0; i < sumRow.size(); ++i)
                sumRow[i] += down.shares[y][k] * acrossRow[i];
        }
        for (std::int32_t x = 0; x < width; ++x) {
            const double* sum = sumRow.data() + std::size_t(x) * 4;
            std::uint8_t* q = out.rgba.data() + (std::size_t(y) * width + std::size_t(x)) * 4;
            // Alpha is still on the 0 to 255 scale here. An opaque pixel of red 200 averaged
            // equally with a clear one gives sum 100 and alpha 127.5, and 100 * 255 / 127.5
            // restores 200. The test for zero avoids dividing by it where all the covered pixels
            // are clear.
            const double alpha = sum[3];
            for (int c = 0; c < 3; ++c)
                q[c] = alpha > 0 ? toByte(sum[c] * 255.0 / alpha) : 0;
            q[3] = toByte(alpha);
        }
    }
    return out;
}

}  // namespace pakscope::viewer
