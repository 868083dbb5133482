#pragma once
// The rules for names that come from packages and become file names on disk.

#include <optional>
#include <string>
#include <string_view>

namespace pakscope::text {

// True when name can be joined to a folder and stay inside it: not empty, no '/' or '\',
// not "." or "..", no drive prefix such as "C:", no NUL.
[[nodiscard]] bool IsPlainFileName(std::string_view name);

// The file name a GBK name gets on disk: its UTF-8 form with every control character (bytes
// below 0x20, and 0x7F: a newline, a tab, an escape) written as "\xNN", as the command line
// lists it and as bytes that do not decode are written already, or nullopt when it is not
// a plain file name. The test goes by GBK characters: a second byte 0x5C inside a double-byte
// character is part of that character, not a backslash. Extraction, unpack and the window's
// suggested names all go by this rule; the entry keeps its real name.
[[nodiscard]] std::optional<std::string> GbkFileName(std::string_view gbkName);

}  // namespace pakscope::text
