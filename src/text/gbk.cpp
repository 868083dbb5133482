/*
 * Converts whole strings between GBK and UTF-8 through the calling thread's converters, and finds
 * where GBK bytes can be cut. Reading always gives a text, since bytes that do not convert become
 * escapes; writing gives the whole text or nullopt.
 */
#include "gbk.h"

#include "gbkconverter.h"
#include "hex.h"

namespace pakscope::text {

std::string GbkToUtf8(std::string_view gbk) {
    GbkConverter& conv = GbkReader();
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    while (!gbk.empty()) {
        std::size_t used = conv.ok() ? conv.convert(gbk, out) : 0;
        gbk.remove_prefix(used);
        if (gbk.empty()) break;
        const auto b = static_cast<unsigned char>(gbk.front());
        // With no converter, used stays 0 and the loop goes byte by byte, so ASCII still passes
        // unchanged.
        if (b < 0x80 && !conv.ok()) {
            out.push_back(char(b));
        } else {
            AppendByteEscape(out, b);
        }
        gbk.remove_prefix(1);
    }
    return out;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    GbkConverter& conv = GbkWriter();
    if (!conv.ok()) return std::nullopt;
    std::string out;
    if (conv.convert(utf8, out) != utf8.size()) return std::nullopt;
    return out;
}

bool ConvertsCleanly(std::string_view gbk) {
    // A byte shown as an escape comes back as four ASCII characters, so the comparison fails for
    // it.
    const auto back = Utf8ToGbk(GbkToUtf8(gbk));
    return back && *back == gbk;
}

std::size_t GbkCutPoint(std::string_view gbk, std::size_t limit) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t width = GbkCharWidth(gbk, i);
        if (i + width > limit) break;
        i += width;
    }
    return i;
}

}  // namespace pakscope::text
