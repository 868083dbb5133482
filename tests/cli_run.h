#pragma once
// Runs pakscope-cli's command line in the test process, capturing both streams.

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <vector>

struct CliOutcome {
    int status;
    std::string out, err;
};

inline CliOutcome runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = pakscope::cli::Run(args, out, err);
    return {status, out.str(), err.str()};
}
