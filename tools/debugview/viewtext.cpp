/*
 * Turns the bytes of one received text into its printed line and its look in the history. Both
 * forms first ask IsHexDumpLine how to decode the bytes, one character each or as GBK, and part
 * ways only afterwards, over line breaks and control characters.
 */
#include "viewtext.h"

#include "debugchannel/idebug.h"
#include "text/gbk.h"
#include "text/hex.h"

#include <cctype>

namespace pakscope::debugview {

std::string_view TextAfterPrefix(std::string_view text) {
    if (text.starts_with(iDebug::DebugLinePrefix))
        text.remove_prefix(iDebug::DebugLinePrefix.size());
    return text;
}

bool IsHexDumpLine(std::string_view text) {
    // The length is tested first, so the fixed positions read below, up to index 47, lie inside
    // the text.
    if (text.size() < 62 || text.size() > 77 || text[0] != '$') return false;
    for (std::size_t i = 1; i <= 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return text.substr(9, 3) == " - " && text[23] == '-' && text[35] == '-' && text[47] == '-';
}

namespace {

// A dump line one character per byte; bytes without a visible Latin-1 character show as ".".
QString dumpLineText(std::string_view text) {
    QString shown;
    shown.reserve(qsizetype(text.size()));
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        shown.append(b < 0x20 || (b >= 0x7F && b < 0xA0) ? QLatin1Char('.') : QLatin1Char(c));
    }
    return shown;
}

}  // namespace

QString ShownText(std::string_view text) {
    QString shown =
        IsHexDumpLine(text) ? dumpLineText(text) : QString::fromStdString(text::GbkToUtf8(text));
    // CR LF goes first: replacing single CRs before it would make two line breaks of each pair.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

std::string StdoutLine(std::string_view text) {
    const std::string utf8 =
        IsHexDumpLine(text) ? dumpLineText(text).toStdString() : text::GbkToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    // Going byte by byte is enough, since all bytes of a multi-byte UTF-8 character are 0x80 or
    // above and pass through unchanged.
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7F) {
            text::AppendByteEscape(out, b);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace pakscope::debugview
