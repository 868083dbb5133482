/*
 * Writes numbers and bytes as hex digits and reads digit pairs back into bytes. Reading takes both
 * cases and gives either all the bytes or nullopt.
 */
#include "hex.h"

namespace pakscope::text {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

std::string HexText(std::uint32_t value, std::size_t minDigits) {
    char digits[8];
    std::size_t n = sizeof digits;
    const std::size_t least = minDigits < 1 ? 1 : minDigits > 8 ? 8 : minDigits;
    // Digits fill the buffer from its end. For 0x1F with minDigits 4 they come as F, 1, 0, 0 and
    // read "001F". A 32-bit value has at most eight digits, so n cannot pass 0, and since least is
    // at least 1, zero gives "0".
    while (n > sizeof digits - least || value != 0) {
        digits[--n] = kDigits[value & 15];
        value >>= 4;
    }
    return std::string(digits + n, sizeof digits - n);
}

void AppendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kLowerDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out.push_back(kLowerDigits[b >> 4]);
        out.push_back(kLowerDigits[b & 15]);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex) {
    // An even count keeps hex[i + 1] in range below. An empty text passes and gives an empty
    // vector, not nullopt.
    if (hex.size() % 2) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(std::uint8_t(hi << 4 | lo));
    }
    return out;
}

}  // namespace pakscope::text
