/*
 * Turns UTF-8 text into GBK for the debug viewer and passes diagnostic calls on to the debug
 * channel. DebugText tries the whole string first and goes character by character only if that
 * fails. The DebugChannelDiagnostics methods forward their arguments unchanged, so a caller with
 * UTF-8 text runs it through DebugText beforehand.
 */
#include "diagnostics.h"

#include "debugchannel/idebug.h"
#include "text/gbk.h"
#include "text/hex.h"

namespace pakscope::builder {
namespace {

// Length of the UTF-8 sequence at the start of s, 0 when it is not a valid one.
std::size_t utf8Length(std::string_view s) {
    // Reads the first byte unchecked, so s must not be empty; the loop in DebugText sees to that.
    const auto b = static_cast<unsigned char>(s[0]);
    // The lead byte's high bits give the length: 0xE4 & 0xF0 is 0xE0, so 3 bytes. A stray
    // continuation byte such as 0x80 matches no case and gives 0.
    const std::size_t n = b < 0x80             ? 1
                          : (b & 0xE0) == 0xC0 ? 2
                          : (b & 0xF0) == 0xE0 ? 3
                          : (b & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (n == 0 || n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    return n;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes)
        text::AppendByteEscape(out, static_cast<unsigned char>(c));
}

}  // namespace

std::string DebugText(std::string_view utf8) {
    if (auto whole = text::Utf8ToGbk(utf8)) return *whole;
    std::string out;
    while (!utf8.empty()) {
        const std::size_t n = utf8Length(utf8);
        // An invalid sequence gives up one byte only, so the loop always advances and can pick up
        // a valid character right after it.
        const std::string_view one = utf8.substr(0, n ? n : 1);
        if (const auto gbk = n ? text::Utf8ToGbk(one) : std::nullopt)
            out += *gbk;
        else
            appendEscaped(out, one);
        utf8.remove_prefix(one.size());
    }
    return out;
}

void DebugChannelDiagnostics::DebugPrint(std::string_view text) {
    m_channel.DebugPrint(text);
}

void DebugChannelDiagnostics::DebugPrintValue(std::string_view text, std::int32_t value,
                                              int widthCode) {
    m_channel.DebugPrintValue(text, value, widthCode);
}

void DebugChannelDiagnostics::DebugHexDump(const void* data, std::uint32_t base,
                                           std::int32_t count) {
    m_channel.DebugHexDump(data, base, count);
}

}  // namespace pakscope::builder
