#pragma once
// pakscope-cli starts without Qt, which costs more start-up time than listing or extracting a
// package. The commands that need Qt run in pakscope-cli-full, a second program installed with
// it, which takes over the same process (exec) with the same arguments.

#include <iosfwd>

namespace pakscope::cli {

// The line the program was started with, for a hand-over; main() calls it first.
void RememberCommandLine(int argc, char** argv);

// Replaces this process by pakscope-cli-full with the remembered line. It returns only when
// the full program cannot be started, after saying why: kExitFailed.
int HandOver(std::ostream& err);

}  // namespace pakscope::cli
