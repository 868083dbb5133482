/*
 * Moves and closes an owned descriptor, and repeats short or interrupted reads and writes until
 * the span is done, the file ends or a call fails.
 */
#include "fd.h"

#include <cerrno>
#include <unistd.h>

namespace pakscope::files {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

void Fd::reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool Fd::close() {
    if (m_fd < 0) return true;
    // Ownership is given up before closing, so the destructor cannot close the same number again,
    // even after a failure.
    return ::close(release()) == 0;
}

std::int64_t ReadAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < out.size()) {
        // With 16 bytes asked at offset 4 of a 10-byte file, 6 arrive, the next read gives 0, and
        // 6 is returned.
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += std::size_t(n);
    }
    return std::int64_t(done);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(std::size_t(n));
    }
    return true;
}

}  // namespace pakscope::files
