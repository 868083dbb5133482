#include "handover.h"

#include "cli.h"
#include "messages.h"

#include <array>
#include <cerrno>
#include <climits>
#include <ostream>
#include <string>
#include <unistd.h>

namespace pakscope::cli {
namespace {

char** g_argv = nullptr;

// The folder of this program's file, with its trailing slash; empty when it cannot be read.
std::string ProgramFolder() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    std::string path(buffer.data(), std::size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

void RememberCommandLine(int /*argc*/, char** argv) {
    g_argv = argv;
}

int HandOver(std::ostream& err) {
    // Beside this program in a build folder; in its own folder of the library tree when
    // installed (/usr/bin -> /usr/lib/pakscope).
    const std::string folder = ProgramFolder();
    const std::string beside = folder + "pakscope-cli-full";
    const std::string installed = folder + PAKSCOPE_FULL_CLI_FROM_BIN "/pakscope-cli-full";
    err.flush();
    int error = ENOENT;
    if (g_argv != nullptr && !folder.empty()) {
        for (const std::string& path : {installed, beside}) {
            ::execv(path.c_str(), g_argv);
            if (errno != ENOENT || error == ENOENT) error = errno;
        }
    }
    Tell(err, CannotStartFullProgram(installed, error));
    return kExitFailed;
}

}  // namespace pakscope::cli
