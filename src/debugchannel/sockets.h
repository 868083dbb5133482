#pragma once
// Plain Unix-domain socket helpers for the window link: a connect that never waits, the user on
// the other end of a connection, and waits and sends bounded by a deadline. Descriptors are
// owned by files::Fd.

#include "files/fd.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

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

// Milliseconds left until deadline, rounded up so a wait never ends early; 0 once it passed.
[[nodiscard]] int MsLeft(std::chrono::steady_clock::time_point deadline);

// Waits for events on fd; false when the deadline passed first.
[[nodiscard]] bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline);

// Sends all of bytes on a non-blocking socket, waiting for room until the deadline.
enum class SendResult { Sent, TimedOut, Failed };
[[nodiscard]] SendResult SendAll(int fd, std::span<const std::uint8_t> bytes,
                                 std::chrono::steady_clock::time_point deadline);

}  // namespace pakscope::winlink
