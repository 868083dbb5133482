#pragma once
// The streaming matcher: the bytes of one entry arrive in pieces of any size, and every match
// of the pattern is handed out once its context is known, whether it lies inside a piece or
// across two. Matches do not overlap and come in offset order, as "find next" steps through a
// text: at each position the earliest match wins, the longer form when two start together,
// and the next one is looked for after its end. Memory stays at one piece and a few dozen
// bytes carried over, whatever the entry holds.

#include "pattern.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pakscope::search {

// Bytes of context kept on either side of a match, at most.
inline constexpr std::size_t kContextBefore = 24;
inline constexpr std::size_t kContextAfter = 40;

struct Match {
    std::size_t entry = 0;     // the entry's index in the catalogue (from 0)
    std::uint64_t offset = 0;  // of the match's first byte, in the bytes the entry shows
    std::size_t length = 0;
    Form form = Form::Hex;
    // Up to kContextBefore bytes before the match, the match itself, and up to kContextAfter
    // bytes after it. A side stops short at a line break (CR or LF), which it does not hold.
    std::vector<std::uint8_t> context;
    std::size_t before = 0;  // context bytes before the match
    // The side reached its size (rather than a line break or an end): it may have been cut
    // inside a character.
    bool clippedBefore = false;
    bool clippedAfter = false;

    [[nodiscard]] std::span<const std::uint8_t> matched() const {
        return std::span(context).subspan(before, length);
    }
};

using MatchSink = std::function<void(const Match& match)>;

class Scanner {
public:
    // The pattern must outlive the scanner.
    explicit Scanner(const Pattern& pattern);

    // Starts a new run of bytes, at offset 0, whose matches carry `entry`.
    void start(std::size_t entry);
    // The next piece of the run.
    void feed(std::span<const std::uint8_t> piece, const MatchSink& sink);
    // The run has ended: the matches still waiting for context are handed out.
    void finish(const MatchSink& sink);

private:
    static constexpr std::uint64_t kNone = UINT64_MAX;

    void scan(bool final, const MatchSink& sink);
    // The first place in [from, to) of the window where form f matches, or kNone.
    [[nodiscard]] std::uint64_t find(std::size_t f, std::size_t from, std::size_t to) const;
    [[nodiscard]] bool exactLettersMatch(const PatternForm& form, std::size_t at) const;
    void hand(std::uint64_t at, std::size_t f, const MatchSink& sink);

    const Pattern& m_pattern;
    std::vector<std::vector<std::uint8_t>> m_needles;  // the forms' bytes, folded with -i
    std::size_t m_longest = 0;
    std::size_t m_entry = 0;
    std::vector<std::uint8_t> m_window;  // the bytes from m_base on that are still needed
    std::vector<std::uint8_t> m_folded;  // m_window folded, when case is ignored
    std::uint64_t m_base = 0;            // offset of m_window[0] in the run
    std::uint64_t m_next = 0;            // where the next match may start
    Match m_match;                       // reused for every match handed out
};

}  // namespace pakscope::search
