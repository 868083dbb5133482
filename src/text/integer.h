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
// the digits (no trailing spaces). Decimal keeps the 32-bit signed range ("-2147483648"
// converts, "2147483648" does not). Hexadecimal is a 32-bit word taken as signed, so
// "$FFFFFFFF" is -1 and "$80000000" is -2147483648; a '-' negates the word ("-$1" is -1,
// "-$FFFFFFFF" is 1); above $FFFFFFFF is refused. nullopt for anything else.
[[nodiscard]] std::optional<std::int32_t> ParseInteger(std::string_view text);

// "'<text>' is not a valid integer value", the text inserted as it is.
[[nodiscard]] std::string NotValidIntegerMessage(std::string_view text);

}  // namespace pakscope::text
