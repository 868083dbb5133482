#include "regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::builder {

RegularFile::RegularFile(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a named pipe returns at once instead of waiting for a writer.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        m_problem = Problem::NotRegular;
    } else {
        m_problem = Problem::None;
        m_size = std::uint64_t(st.st_size);
        m_device = st.st_dev;
        m_inode = st.st_ino;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0) ::close(m_fd);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(other.m_fd), m_problem(other.m_problem), m_error(std::move(other.m_error)), m_size(other.m_size),
      m_device(other.m_device), m_inode(other.m_inode) {
    other.m_fd = -1;
    other.m_problem = Problem::CannotOpen;
}

std::int64_t RegularFile::readAt(std::span<std::uint8_t> out, std::uint64_t offset) const {
    if (m_fd < 0) return -1;
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += std::size_t(n);
    }
    return std::int64_t(done);
}

std::string DescribeRefusal(const RegularFile& file, const std::filesystem::path& path) {
    if (file.problem() == RegularFile::Problem::NotRegular)
        return "not a regular file (a pipe, device or folder): " + path.string();
    return "cannot open " + path.string() + (file.error().empty() ? "" : ": " + file.error());
}

}  // namespace pakscope::builder
