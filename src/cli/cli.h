#pragma once
// pakscope-cli: the command-line companion. Each command is a thin layer over the core.

#include <iosfwd>
#include <string>
#include <vector>

namespace pakscope::cli {

// One exit-status rule for every command: 0 done, 1 the work failed (a message on standard
// error says why), 2 the command line was wrong (the problem and the usage on standard error).
// A signal that stopped the work ends the process by that signal afterwards.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pakscope::cli
