#pragma once
// How the viewer reads a received text: the part after "1 001" CR LF, its line on standard
// output, and its look in the history. Texts arrive as GBK bytes; hex dump lines carry their
// data bytes one character each.

#include <QString>

#include <string>
#include <string_view>

namespace pakscope::debugview {

// The text after DebugLinePrefix; a text without the prefix is taken whole.
[[nodiscard]] std::string_view TextAfterPrefix(std::string_view text);

// The text as its UTF-8 line on standard output: the look of ShownText, except that CR and LF
// inside it are written as the escapes \r and \n, so every text stays one line, and other
// control characters as \xNN. GBK bytes that form no character are \xNN too. No line end is
// added.
[[nodiscard]] std::string StdoutLine(std::string_view text);

// Whether the text has the layout of a hex dump line: "$", 8 hex digits, " - ", hyphens in
// columns 24, 36 and 48, 62 to 77 characters.
[[nodiscard]] bool IsHexDumpLine(std::string_view text);

// The text as the history shows it: a hex dump line one character per byte (Latin-1, with
// "." for the control bytes 0x7F-0x9F), so its columns stay aligned; any other text as GBK,
// so package names read as Chinese, with \xNN for a byte that forms no character. Line breaks
// inside a text (CR LF, CR, LF) become line breaks of the history.
[[nodiscard]] QString ShownText(std::string_view text);

}  // namespace pakscope::debugview
