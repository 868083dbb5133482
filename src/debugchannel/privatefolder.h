#pragma once
// The private per-user folder that holds the window sockets:
// $XDG_RUNTIME_DIR/pakscope when that variable names an absolute folder, else
// /tmp/pakscope-<uid>. It must be a real folder (not a symbolic link) owned by the user; a
// folder that others may enter is closed to them (mode 0700) before use. A program that
// publishes windows listens on a socket "w-<pid>-<n>" there.

#include "sockets.h"

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace pakscope::winlink {

[[nodiscard]] std::filesystem::path PrivateFolderPath(const char* xdgRuntimeDir, uid_t user);
// The path for this process: its environment and its user.
[[nodiscard]] std::filesystem::path PrivateFolderPath();

struct OpenedFolder {
    enum class Status { Ready, Missing, NotSafe, Failed };
    Status status = Status::Failed;
    UniqueFd fd;         // the folder, open for reading its entries, when Ready
    std::string detail;  // why it is not Ready, for messages
    [[nodiscard]] bool ready() const { return status == Status::Ready; }
};

// Opens the folder after checking it; creates it (mode 0700) first when `create` is set and
// it does not exist. `owner` is the user it must belong to.
[[nodiscard]] OpenedFolder OpenPrivateFolder(const std::filesystem::path& folder, bool create,
                                             uid_t owner);

// The socket name for a publishing program, and the pid in such a name (0 if it is none).
[[nodiscard]] std::string SocketName(pid_t pid, unsigned serial);
[[nodiscard]] pid_t SocketNamePid(std::string_view name);

// Removes socket files left behind by programs that have ended: a socket of ours whose
// program no longer runs and on which nobody listens. Returns how many were removed.
int RemoveStaleSockets(const std::filesystem::path& folder, uid_t owner);

}  // namespace pakscope::winlink
