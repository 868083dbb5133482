/*
 * Opens non-blocking Unix stream connections and bounds the waiting on them. SendAll tries the
 * socket first and turns to WaitFor only when it is full; WaitFor gets its poll timeout from
 * MsLeft. No state is kept between calls.
 */
#include "sockets.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pakscope::winlink {
namespace {
using Clock = std::chrono::steady_clock;
}

Connected ConnectUnix(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& name = path.native();
    // The name must be shorter than sun_path, so the zeroed address keeps a null after it: 108
    // bytes hold at most 107.
    if (name.empty() || name.size() >= sizeof address.sun_path) return {{}, ENAMETOOLONG};
    std::memcpy(address.sun_path, name.data(), name.size());

    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return {{}, errno};
    // A local connect completes at once or fails at once; it never reports EINPROGRESS.
    int rc;
    do {
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return {{}, errno};
    return {std::move(fd), 0};
}

std::optional<uid_t> PeerUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

int MsLeft(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // Rounded down, 0.4 ms left would become 0 and poll would not wait; ceil makes it 1.
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The timeout is worked out anew after each signal, so interruptions cannot stretch the
        // wait. Past the deadline it is 0, which still reports a ready descriptor.
        const int rc = ::poll(&p, 1, MsLeft(deadline));
        if (rc > 0) return true;
        if (rc == 0) return false;
        if (errno != EINTR) return false;
    }
}

// TimedOut and Failed can come after part of bytes has gone out. Progress does not extend the
// deadline.
SendResult SendAll(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes = bytes.subspan(std::size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return SendResult::TimedOut;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return SendResult::Failed;
        }
    }
    return SendResult::Sent;
}

}  // namespace pakscope::winlink
