#include "hex.h"

namespace pakscope::text {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

std::string HexText(std::uint32_t value, std::size_t minDigits) {
    char digits[8];
    std::size_t n = sizeof digits;
    const std::size_t least = minDigits < 1 ? 1 : minDigits > 8 ? 8 : minDigits;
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

}  // namespace pakscope::text
