#include "context.h"

#include "text/gbk.h"
#include "text/hex.h"
#include "utf8.h"

#include <string_view>

namespace pakscope::search {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool isControl(std::uint8_t b) {
    return b < 0x20 || b == 0x7F;
}

void escape(std::string& out, Bytes bytes) {
    for (const std::uint8_t b : bytes)
        text::AppendByteEscape(out, b);
}

std::string showUtf8(Bytes bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8SequenceLength(bytes, i);
        const bool c1 = n == 2 && bytes[i] == 0xC2 && bytes[i + 1] <= 0x9F;
        if (n == 0 || (n == 1 && isControl(bytes[i])) || c1) {
            escape(out, bytes.subspan(i, n == 0 ? 1 : n));
            i += n == 0 ? 1 : n;
        } else {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
            i += n;
        }
    }
    return out;
}

// Control bytes are never part of a GBK character (trail bytes start at 0x40): the runs
// between them convert on their own.
std::string showGbk(Bytes bytes) {
    std::string out;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !isControl(bytes[i])) continue;
        if (i > run)
            out += text::GbkToUtf8(
                std::string_view(reinterpret_cast<const char*>(bytes.data() + run), i - run));
        if (i < bytes.size()) text::AppendByteEscape(out, bytes[i]);
        run = i + 1;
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
    const auto show = [utf8](Bytes b) { return utf8 ? showUtf8(b) : showGbk(b); };
    const Bytes all(match.context);
    Bytes before = all.first(match.before);
    Bytes after = all.subspan(match.before + match.length);
    if (match.clippedBefore) before = trimStart(before, utf8);
    if (match.clippedAfter) after = trimEnd(after, utf8);
    return {show(before), show(match.matched()), show(after)};
}

std::string ContextLine(const Match& match) {
    const ContextText t = ShowContext(match);
    return t.before + t.match + t.after;
}

}  // namespace pakscope::search
