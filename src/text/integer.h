#pragma once
// Typed integers: the conversion applied to numbers the user types into edit boxes, and the
// text shown when a typed value is not a number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pakscope::text {

// Converts typed text to a 32-bit signed integer: leading spaces, an optional '+' or '-',
// then decimal digits, or hexadecimal digits after '$', "0x" or "0X". Nothing may follow
// the digits (no trailing spaces). nullopt for anything else, and for a value outside the
// 32-bit signed range ("-2147483648" converts, "2147483648" and "$80000000" do not).
[[nodiscard]] std::optional<std::int32_t> ParseInteger(std::string_view text);

// "'<text>' is not a valid integer value", the text inserted as it is.
[[nodiscard]] std::string NotValidIntegerMessage(std::string_view text);

} // namespace pakscope::text
