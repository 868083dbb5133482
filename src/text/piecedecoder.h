#pragma once
// Text decoded as its bytes arrive in pieces of any size, giving exactly the UTF-8 that
// ShowAsUtf8 (textcodec.h) gives for all the bytes at once, while holding only a stretch of
// them. A stretch ends after an ASCII byte (below 0x80) other than CR: in all three encodings
// a character ends with such a byte (in GBK it is a character of its own or the second byte of
// a pair, never a first byte; in UTF-8 always a character of its own), and CR is left out
// because CR LF is one line break. So each stretch decodes alone as it does within the whole.
// Example (GBK, pieces "A\xD6", "\xD0\xCE", "\xC4B\xD6"):
//
//   "A" decoded, "\xD6" held; "\xD6\xD0\xCE" held; "\xD6\xD0\xCE\xC4B" decoded: "中文B"; "\xD6"
//   held, and at the end decoded as "\xD6", a byte that does not decode

#include "textcodec.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace pakscope::text {

class PieceDecoder {
public:
    // `mostHeld`: the most bytes held while no stretch ends (a bound on memory).
    PieceDecoder(Encoding encoding, std::size_t mostHeld);

    // Receives the text in order; returning false stops the run.
    using Sink = std::function<bool(std::string_view utf8)>;

    // Takes the next piece and hands the text of every stretch it ends to `out`. False when
    // `out` said stop, or when more than mostHeld bytes are held with no stretch ending: then
    // the held bytes are decoded as they are, handed out, and cut() is set; take no more.
    [[nodiscard]] bool take(std::span<const std::uint8_t> piece, const Sink& out);
    // The end of the bytes: hands out the text of what is still held.
    [[nodiscard]] bool finish(const Sink& out);

    [[nodiscard]] std::uint64_t invalidBytes() const { return m_invalid; }
    [[nodiscard]] std::uint64_t decodedBytes() const { return m_decoded; }  // their text handed out
    [[nodiscard]] bool cut() const { return m_cut; }

private:
    bool decode(std::span<const std::uint8_t> bytes, const Sink& out);

    Encoding m_encoding;
    std::size_t m_mostHeld;
    std::vector<std::uint8_t> m_held;
    std::uint64_t m_invalid = 0;
    std::uint64_t m_decoded = 0;
    bool m_cut = false;
};

}  // namespace pakscope::text
