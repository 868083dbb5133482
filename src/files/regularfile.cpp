/*
 * Lets only regular files through for reading, with size, device and inode taken once from the
 * open descriptor. The path constructor passes its descriptor to the Fd constructor, which does
 * the checking; reads then go by offset through that descriptor until take() gives it away.
 * OpenForReading runs that sequence for callers that want just the descriptor.
 */
#include "regularfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace pakscope::files {

RegularFile::RegularFile(const std::filesystem::path& path)
    : RegularFile(Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))) {}

RegularFile::RegularFile(Fd opened) : m_fd(std::move(opened)) {
    if (!m_fd.ok()) {
        m_error = errno;
        return;
    }
    // m_problem starts as CannotOpen, so a failing call below need only store errno; the one good
    // branch returns early, the others fall through to the reset.
    struct stat st {};
    if (::fstat(m_fd.get(), &st) != 0) {
        m_error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        m_problem = Problem::NotRegular;
    } else if (const int flags = ::fcntl(m_fd.get(), F_GETFL);
               flags < 0 || ::fcntl(m_fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        m_error = errno;
    } else {
        m_problem = Problem::None;
        m_size = std::uint64_t(st.st_size);
        m_device = st.st_dev;
        m_inode = st.st_ino;
        return;
    }
    m_fd.reset();
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::move(other.m_fd)), m_problem(other.m_problem), m_error(other.m_error),
      m_size(other.m_size), m_device(other.m_device), m_inode(other.m_inode) {
    // The descriptor has moved away, so ok() must turn false here too.
    other.m_problem = Problem::CannotOpen;
}

std::int64_t RegularFile::readAt(std::span<std::uint8_t> out, std::uint64_t offset) const {
    if (!m_fd.ok()) return -1;
    return ReadAt(m_fd.get(), out, offset);
}

std::optional<std::vector<std::uint8_t>> RegularFile::readWhole() const {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_size));
    if (!m_fd.ok() || readAt(bytes, 0) != std::int64_t(bytes.size())) return std::nullopt;
    return bytes;
}

Fd RegularFile::take() {
    m_problem = Problem::CannotOpen;
    return std::move(m_fd);
}

void AllowManyOpenFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
        // Capped at 65536: a hard limit of 1048576 gives 65536, one of 4096 gives 4096.
        const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, rlim_t(1) << 16);
        if (limit.rlim_cur >= wanted) return;
        limit.rlim_cur = wanted;
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    });
}

Fd OpenForReading(const std::filesystem::path& path) {
    RegularFile file(path);
    if (!file.ok()) {
        // A refused folder or pipe sets errno to 0, as no call failed.
        errno = file.errorNumber();
        return Fd();
    }
    return file.take();
}

}  // namespace pakscope::files
