#pragma once
// Hexadecimal texts: the one place that turns numbers and bytes into hex digits and back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::text {

// The value in upper-case hexadecimal, with leading zeros up to minDigits digits (at most 8).
[[nodiscard]] std::string HexText(std::uint32_t value, std::size_t minDigits = 1);

// Appends "\xNN" for one byte, in upper-case digits: how a byte that cannot be shown as text
// is shown.
void AppendByteEscape(std::string& out, unsigned char byte);

// Bytes as lower-case hex, two digits each (how JSON output carries raw bytes), and back:
// nullopt for an odd count of digits or a character that is no hex digit (either case goes).
[[nodiscard]] std::string ToHex(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex);

}  // namespace pakscope::text
