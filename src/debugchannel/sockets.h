#pragma once
// Plain Unix-domain socket helpers for the window link: a connect that never waits, and the
// user on the other end of a connection. Descriptors are owned by files::Fd.

#include "files/fd.h"

#include <filesystem>
#include <optional>

#include <sys/types.h>

namespace pakscope::winlink {

using UniqueFd = files::Fd;

// A non-blocking, close-on-exec stream socket connected to the socket file at path. Fails
// with the errno value: ECONNREFUSED for a socket file nobody listens on (stale), EAGAIN for a
// listener whose queue is full, ENAMETOOLONG for a path that does not fit a socket address.
struct Connected {
    UniqueFd fd;
    int error = 0;
};
[[nodiscard]] Connected ConnectUnix(const std::filesystem::path& path);

// The user id of the process on the other end of a connected Unix socket (SO_PEERCRED).
[[nodiscard]] std::optional<uid_t> PeerUser(int fd);

}  // namespace pakscope::winlink
