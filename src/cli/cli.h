#pragma once
// pakscope-cli: the command-line companion. Each command is a thin layer over the core.

#include <iosfwd>
#include <string>
#include <vector>

namespace pakscope::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pakscope::cli
