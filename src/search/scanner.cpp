#include "scanner.h"

#include <string.h>  // memmem (glibc)

#include <algorithm>
#include <array>

namespace pakscope::search {

namespace {

bool isLineBreak(std::uint8_t b) {
    return b == '\n' || b == '\r';
}

}  // namespace

Scanner::Scanner(const Pattern& pattern) : m_pattern(pattern) {
    for (const PatternForm& f : pattern.forms) {
        std::vector<std::uint8_t> needle = f.bytes;
        if (pattern.ignoreCase)
            std::transform(needle.begin(), needle.end(), needle.begin(), FoldCase);
        m_needles.push_back(std::move(needle));
    }
    m_longest = pattern.longest();
}

void Scanner::start(std::size_t entry) {
    m_entry = entry;
    m_window.clear();
    m_folded.clear();
    m_base = 0;
    m_next = 0;
}

void Scanner::feed(std::span<const std::uint8_t> piece, const MatchSink& sink) {
    if (piece.empty()) return;
    m_window.insert(m_window.end(), piece.begin(), piece.end());
    if (m_pattern.ignoreCase) {
        const std::size_t at = m_folded.size();
        m_folded.resize(at + piece.size());
        std::transform(piece.begin(), piece.end(), m_folded.begin() + std::ptrdiff_t(at), FoldCase);
    }
    scan(false, sink);
}

void Scanner::finish(const MatchSink& sink) {
    scan(true, sink);
}

// Before the run ends, only the matches that start early enough to have their whole context
// after them are decided; the rest of the window waits for the next piece.
void Scanner::scan(bool final, const MatchSink& sink) {
    const std::uint64_t end = m_base + m_window.size();
    std::uint64_t decided = end;  // matches starting below this are decided now
    std::uint64_t searchEnd = end;
    if (!final) {
        if (end < m_next + m_longest + kContextAfter) return;
        decided = end - m_longest - kContextAfter + 1;
        searchEnd = end - kContextAfter;
    }

    // Each form's next match at or after the cursor: looked for again only once the cursor
    // has passed it, so every byte is searched about once per form.
    constexpr std::uint64_t kUnknown = kNone - 1;
    std::array<std::uint64_t, 2> next{kUnknown, kUnknown};
    std::uint64_t cursor = m_next;
    for (;;) {
        std::size_t best = 0;
        std::uint64_t bestAt = kNone;
        for (std::size_t f = 0; f < m_needles.size(); ++f) {
            if (next[f] == kUnknown || (next[f] != kNone && next[f] < cursor))
                next[f] = find(f, std::size_t(cursor - m_base), std::size_t(searchEnd - m_base));
            if (next[f] < bestAt ||
                (next[f] == bestAt && m_needles[f].size() > m_needles[best].size())) {
                bestAt = next[f];
                best = f;
            }
        }
        if (bestAt == kNone || bestAt >= decided) break;
        hand(bestAt, best, sink);
        cursor = bestAt + m_needles[best].size();
    }
    m_next = std::max(cursor, decided);

    // Keep what the next matches may need: their context before them.
    const std::uint64_t keep = m_next > kContextBefore ? m_next - kContextBefore : 0;
    if (keep > m_base) {
        const auto drop = std::ptrdiff_t(std::min<std::uint64_t>(keep - m_base, m_window.size()));
        m_window.erase(m_window.begin(), m_window.begin() + drop);
        if (m_pattern.ignoreCase) m_folded.erase(m_folded.begin(), m_folded.begin() + drop);
        m_base += std::uint64_t(drop);
    }
}

std::uint64_t Scanner::find(std::size_t f, std::size_t from, std::size_t to) const {
    const std::vector<std::uint8_t>& needle = m_needles[f];
    const PatternForm& form = m_pattern.forms[f];
    const std::uint8_t* hay = m_pattern.ignoreCase ? m_folded.data() : m_window.data();
    while (from < to && to - from >= needle.size()) {
        const void* hit = ::memmem(hay + from, to - from, needle.data(), needle.size());
        if (hit == nullptr) return kNone;
        const auto at = std::size_t(static_cast<const std::uint8_t*>(hit) - hay);
        if (form.exact.empty() || exactLettersMatch(form, at)) return m_base + at;
        from = at + 1;
    }
    return kNone;
}

bool Scanner::exactLettersMatch(const PatternForm& form, std::size_t at) const {
    for (std::size_t k = 0; k < form.exact.size(); ++k)
        if (form.exact[k] && m_window[at + k] != form.bytes[k]) return false;
    return true;
}

void Scanner::hand(std::uint64_t at, std::size_t f, const MatchSink& sink) {
    const std::size_t length = m_needles[f].size();
    const auto start = std::size_t(at - m_base);
    const std::uint8_t* w = m_window.data();

    // Before: back to the size or the last line break.
    std::size_t from = start - std::min<std::size_t>(kContextBefore, start);
    bool clippedBefore = start - from == kContextBefore;
    for (std::size_t i = start; i > from; --i)
        if (isLineBreak(w[i - 1])) {
            from = i;
            clippedBefore = false;
            break;
        }
    // After: on to the size, the first line break or the end of what is there.
    const std::size_t afterStart = start + length;
    std::size_t to = std::min(afterStart + kContextAfter, m_window.size());
    bool clippedAfter = to - afterStart == kContextAfter;
    for (std::size_t i = afterStart; i < to; ++i)
        if (isLineBreak(w[i])) {
            to = i;
            clippedAfter = false;
            break;
        }

    m_match.entry = m_entry;
    m_match.offset = at;
    m_match.length = length;
    m_match.form = m_pattern.forms[f].form;
    m_match.context.assign(w + from, w + to);
    m_match.before = start - from;
    m_match.clippedBefore = clippedBefore;
    m_match.clippedAfter = clippedAfter;
    sink(m_match);
}

}  // namespace pakscope::search
