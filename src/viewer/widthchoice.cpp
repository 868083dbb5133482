/*
 * Scores the pixels only on request; without a confident result, control drops through to
 * arithmetic on the size alone.
 */
#include "widthchoice.h"

#include "width.h"
#include "widthfinder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace pakscope::viewer {

WidthChoice ChooseBitmapWidth(std::span<const std::uint8_t> data, bool find) {
    if (find) {
        const WidthRanking ranking = FindWidths(data);
        // Data under four pixels yields no candidates, and front() needs at least one.
        if (ranking.confident && !ranking.candidates.empty())
            return {ranking.candidates.front().width, true, true};
    }
    // The guess reads the size as the entry's 32-bit length.
    const auto byteCount = std::uint32_t(std::min<std::size_t>(data.size(), UINT32_MAX));
    // 520 bytes are 260 pixels, not a square, so the table gives 10.
    const WidthGuess guess = GuessBitmapWidth(byteCount);
    return {guess.width, guess.clearsMarks, false};
}

}  // namespace pakscope::viewer
