#pragma once
// Hexadecimal texts: the one place that turns numbers and bytes into upper-case hex digits.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pakscope::text {

// The value in upper-case hexadecimal, with leading zeros up to minDigits digits (at most 8).
[[nodiscard]] std::string HexText(std::uint32_t value, std::size_t minDigits = 1);

// Appends "\xNN" for one byte, in upper-case digits: how a byte that cannot be shown as text
// is shown.
void AppendByteEscape(std::string& out, unsigned char byte);

}  // namespace pakscope::text
