#include "context.h"

#include "text/gbk.h"
#include "text/hex.h"
#include "text/textcodec.h"

#include <string_view>

namespace pakscope::search {

namespace {

using Bytes = std::span<const std::uint8_t>;

// TAB, CR and LF are the control bytes the text decoder keeps (as a tab and line breaks): in a
// line of context they are escaped here, and the stretches between them decoded.
bool keptByDecoder(std::uint8_t b) {
    return b == '\t' || b == '\r' || b == '\n';
}

std::string show(Bytes bytes, text::Encoding encoding) {
    std::string out;
    std::size_t stretch = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !keptByDecoder(bytes[i])) continue;
        out += text::ShowAsUtf8(bytes.subspan(stretch, i - stretch), encoding);
        if (i < bytes.size()) text::AppendByteEscape(out, bytes[i]);
        stretch = i + 1;
    }
    return out;
}

// A side cut at its size may start or end inside a character: that piece of it goes.
Bytes trimStart(Bytes bytes, bool utf8) {
    if (!utf8) return bytes;  // a GBK trail byte cannot be told from a character of its own
    std::size_t k = 0;
    while (k < 3 && k < bytes.size() && (bytes[k] & 0xC0) == 0x80)
        ++k;
    return bytes.subspan(k);
}

Bytes trimEnd(Bytes bytes, bool utf8) {
    if (utf8) {
        // The last lead byte within reach: drop it when its sequence runs past the end.
        for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
            const std::uint8_t b = bytes[bytes.size() - back];
            if ((b & 0xC0) == 0x80) continue;
            const std::size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            return want > back ? bytes.first(bytes.size() - back) : bytes;
        }
        return bytes;
    }
    const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t width = text::GbkCharWidth(s, i);
        if (i + 1 == s.size() && bytes[i] >= 0x81 && bytes[i] <= 0xFE) return bytes.first(i);
        i += width;
    }
    return bytes;
}

}  // namespace

ContextText ShowContext(const Match& match) {
    const bool utf8 = match.form == Form::Utf8;
    const text::Encoding encoding = utf8 ? text::Encoding::Utf8 : text::Encoding::Gbk;
    const Bytes all(match.context);
    Bytes before = all.first(match.before);
    Bytes after = all.subspan(match.before + match.length);
    if (match.clippedBefore) before = trimStart(before, utf8);
    if (match.clippedAfter) after = trimEnd(after, utf8);
    return {show(before, encoding), show(match.matched(), encoding), show(after, encoding)};
}

std::string ContextLine(const Match& match) {
    const ContextText t = ShowContext(match);
    return t.before + t.match + t.after;
}

}  // namespace pakscope::search
