#pragma once
// What the search tests compare: a match as a short text, and the scanner run over bytes cut
// into pieces of given sizes.

#include "search/scanner.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace found {

// "OFFSET:LABEL" of a match, or with its context "OFFSET:LABEL [BEFORE|MATCH|AFTER]", the
// context bytes as they are and a clipped side marked with "~".
inline std::string brief(const pakscope::search::Match& m) {
    return std::to_string(m.offset) + ":" + std::string(pakscope::search::FormLabel(m.form));
}

inline std::string withContext(const pakscope::search::Match& m) {
    const auto part = [&](std::size_t from, std::size_t n) {
        return std::string(m.context.begin() + std::ptrdiff_t(from),
                           m.context.begin() + std::ptrdiff_t(from + n));
    };
    const std::size_t after = m.context.size() - m.before - m.length;
    return brief(m) + " [" + (m.clippedBefore ? "~" : "") + part(0, m.before) + "|" +
           part(m.before, m.length) + "|" + part(m.before + m.length, after) +
           (m.clippedAfter ? "~" : "") + "]";
}

// The scanner over `bytes` in pieces of the given sizes (the last piece takes the rest).
inline std::vector<std::string> scan(const pakscope::search::Pattern& pattern,
                                     std::span<const std::uint8_t> bytes,
                                     const std::vector<std::size_t>& pieces = {}) {
    std::vector<std::string> out;
    const pakscope::search::MatchSink sink = [&](const pakscope::search::Match& m) {
        out.push_back(withContext(m));
    };
    pakscope::search::Scanner scanner(pattern);
    scanner.start(0);
    std::size_t at = 0;
    for (const std::size_t n : pieces) {
        const std::size_t take = std::min(n, bytes.size() - at);
        scanner.feed(bytes.subspan(at, take), sink);
        at += take;
    }
    scanner.feed(bytes.subspan(at), sink);
    scanner.finish(sink);
    return out;
}

}  // namespace found
