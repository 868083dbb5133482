#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace pakscope::cli {

// A grid number: decimal digits only, at least 1.
[[nodiscard]] std::optional<std::size_t> ParseEntryNumber(const std::string& text);

int ListCommand(const std::string& package, std::ostream& out, std::ostream& err);
int DumpCommand(const std::string& package, std::size_t number, bool raw, std::ostream& out,
                std::ostream& err);

}  // namespace pakscope::cli
