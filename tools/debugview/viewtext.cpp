#include "viewtext.h"

#include "debugchannel/idebug.h"
#include "text/gbk.h"

#include <cctype>

namespace pakscope::debugview {

std::string_view TextAfterPrefix(std::string_view text) {
    if (text.starts_with(iDebug::DebugLinePrefix))
        text.remove_prefix(iDebug::DebugLinePrefix.size());
    return text;
}

std::string StdoutLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}

bool IsHexDumpLine(std::string_view text) {
    if (text.size() < 62 || text.size() > 77 || text[0] != '$') return false;
    for (std::size_t i = 1; i <= 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return text.substr(9, 3) == " - " && text[23] == '-' && text[35] == '-' && text[47] == '-';
}

QString ShownText(std::string_view text) {
    QString shown = IsHexDumpLine(text) ? QString::fromLatin1(text.data(), qsizetype(text.size()))
                                        : QString::fromStdString(text::GbkToUtf8(text));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace pakscope::debugview
