#pragma once
// A match's context as one line of UTF-8 for display. The bytes are decoded (text::ShowAsUtf8)
// as the match's form says: as UTF-8 for a "utf8" match, as GBK for the others. A byte that
// does not decode, and every control byte (below 0x20 with tab and line breaks, 0x7F, and the
// C1 controls U+0080 to U+009F of UTF-8), is written as \xNN, so a context can never start a
// line or move a terminal's cursor. A side cut at its size loses a character cut in two there.
// Example (utf8, "é" sought):
//
//   context 63 61 66 C3 A9 09 62 61 72   ->   before "caf", match "é", after "\x09bar"

#include "scanner.h"

#include <string>

namespace pakscope::search {

// The three parts of a context, each shown on its own: the window can mark the match.
struct ContextText {
    std::string before;
    std::string match;
    std::string after;
};

[[nodiscard]] ContextText ShowContext(const Match& match);

// The parts joined: "before" "match" "after".
[[nodiscard]] std::string ContextLine(const Match& match);

}  // namespace pakscope::search
