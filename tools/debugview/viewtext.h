#pragma once
// How the viewer reads a received text: the part after "1 001" CR LF, its line on standard
// output, and its look in the history.

#include <QString>

#include <string>
#include <string_view>

namespace pakscope::debugview {

// The text after DebugLinePrefix; a text without the prefix is taken whole.
[[nodiscard]] std::string_view TextAfterPrefix(std::string_view text);

// The bytes as they go to standard output, unchanged except that CR and LF inside the text are
// written as the escapes \r and \n, so every text stays one line. No line end is added.
[[nodiscard]] std::string StdoutLine(std::string_view text);

// Whether the text has the layout of a hex dump line: "$", 8 hex digits, " - ", hyphens in
// columns 24, 36 and 48, 62 to 77 characters.
[[nodiscard]] bool IsHexDumpLine(std::string_view text);

// The text as the history shows it: a hex dump line byte for byte (Latin-1), so its columns
// stay aligned; any other text as GBK, so package names read as Chinese. Line breaks inside
// a text (CR LF, CR, LF) become line breaks of the history.
[[nodiscard]] QString ShownText(std::string_view text);

}  // namespace pakscope::debugview
