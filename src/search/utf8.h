#pragma once
// The UTF-8 walk the search needs: how long the well-formed sequence at a position is.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pakscope::search {

// The byte count (1 to 4) of the well-formed UTF-8 sequence that starts at bytes[i], or 0 when
// none does there (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, or a sequence cut short by the end of `bytes`).
[[nodiscard]] std::size_t Utf8SequenceLength(std::span<const std::uint8_t> bytes, std::size_t i);

// True when every byte belongs to a well-formed sequence.
[[nodiscard]] bool IsUtf8(std::span<const std::uint8_t> bytes);

}  // namespace pakscope::search
