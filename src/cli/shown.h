#pragma once
// Names and paths as the CLI prints them.

#include <string>
#include <string_view>

namespace pakscope::cli {

// text with every control byte (below 0x20, and 0x7F) written as \xNN, so that a name holding
// a newline or a tab cannot forge a line or a column of the output.
[[nodiscard]] std::string Shown(std::string_view text);

}  // namespace pakscope::cli
