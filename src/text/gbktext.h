#pragma once
// Entry bytes that are GBK text, and their UTF-8 file form, for unpack --text and pack. The
// conversion keeps every byte's meaning, line breaks included: CR LF, LF and CR stay as they
// are (never normalised), so converting back gives the very bytes the entry held.

#include "textcodec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pakscope::text {

// The UTF-8 form of bytes that are GBK text, or nothing. GBK text is: not empty; every byte
// decodes as GBK; no control byte other than tab, CR and LF (so no NUL and no DEL); and
// GBK -> UTF-8 -> GBK gives the same bytes back.
[[nodiscard]] std::optional<std::string> GbkTextAsUtf8(std::span<const std::uint8_t> bytes);

// UTF-8 text back to GBK bytes, its line breaks as they stand.
struct GbkFromText {
    std::vector<std::uint8_t> bytes;
    // Set when the text cannot be written: the first character GBK lacks, or the first bytes
    // that are not UTF-8 (`notUtf8`, character U+FFFD); bytes are then empty.
    std::optional<Unencodable> failure;
    bool notUtf8 = false;
};
[[nodiscard]] GbkFromText Utf8TextToGbk(std::span<const std::uint8_t> utf8);

}  // namespace pakscope::text
