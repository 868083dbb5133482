/*
 * Escapes byte by byte; multi-byte UTF-8 passes through unchanged.
 */
#include "shown.h"

#include "text/hex.h"

namespace pakscope::cli {

std::string Shown(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, 0xE4 would be negative and count as below 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            text::AppendByteEscape(shown, b);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace pakscope::cli
