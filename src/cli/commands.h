#pragma once

#include "extract/extract.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pakscope::cli {

// A grid number: decimal digits only, at least 1.
[[nodiscard]] std::optional<std::size_t> ParseEntryNumber(const std::string& text);

int ListCommand(const std::string& package, std::ostream& out, std::ostream& err);
int DumpCommand(const std::string& package, std::size_t number, bool raw, std::ostream& out,
                std::ostream& err);
// Writes entries `numbers` (grid numbers; every entry when empty) into the folder dir.
int ExtractCommand(const std::string& package, const std::string& dir, bool raw,
                   const std::vector<std::size_t>& numbers, std::ostream& out, std::ostream& err);

// The English words for an entry that was not written as asked, and for a run that could
// not start.
[[nodiscard]] std::string ProblemText(const extract::EntryReport& report);
[[nodiscard]] std::string RunErrorText(const extract::ExtractResult& result);

}  // namespace pakscope::cli
