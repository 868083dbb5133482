#include "integer.h"

namespace pakscope::text {
namespace {

int digitValue(char c, int base) {
    int v = 99;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (text.size() - i >= 2 && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;  // no digits

    // Decimal keeps the signed range: the magnitude may reach 2^31 only for a negative value.
    // Hexadecimal is a 32-bit word (leading zeros aside, up to eight digits), read as signed:
    // "$FFFFFFFF" is -1, and a sign in front negates that word.
    const std::int64_t limit = base == 16 ? (std::int64_t(1) << 32) - 1
                               : negative ? std::int64_t(1) << 31
                                          : (std::int64_t(1) << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) return std::nullopt;
        magnitude = magnitude * base + d;
        if (magnitude > limit) return std::nullopt;
    }
    const auto word = std::uint32_t(magnitude);
    return std::int32_t(negative ? 0u - word : word);
}

std::string NotValidIntegerMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

}  // namespace pakscope::text
