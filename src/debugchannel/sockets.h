#pragma once
// Plain Unix-domain socket helpers for the window link: an owned descriptor, a connect that
// never waits, and the user on the other end of a connection.

#include <filesystem>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace pakscope::winlink {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }
    void reset();
    // Gives the descriptor up without closing it.
    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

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
