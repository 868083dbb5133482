#include "entryfile.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace pakscope::extract {
namespace {

// The device and inode of an open file. statx with no path at all skips the path lookup that
// fstat's empty path costs (a kernel of 6.11 or later); older kernels refuse the null path and
// fstat answers.
std::optional<std::pair<dev_t, ino_t>> identityOf(int fd) {
    struct statx sx {};
    const char* const noPath = nullptr;
    if (::syscall(SYS_statx, fd, noPath, AT_EMPTY_PATH, STATX_INO, &sx) == 0)
        return std::pair{makedev(sx.stx_dev_major, sx.stx_dev_minor), ino_t(sx.stx_ino)};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

}  // namespace

EntryFile EntryFile::createNamed(int dirFd, const std::string& name) {
    EntryFile file;
    files::Fd fd(
        ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.ok()) return file;
    const auto identity = identityOf(fd.get());
    if (!identity) {
        const int error = errno;
        fd.reset();
        ::unlinkat(dirFd, name.c_str(), 0);  // made a moment ago, never written to
        errno = error;
        return file;
    }
    file.m_dirFd = dirFd;
    file.m_name = name;
    file.m_fd = std::move(fd);
    file.m_device = identity->first;
    file.m_inode = identity->second;
    return file;
}

EntryFile::EntryFile(EntryFile&& other) noexcept
    : m_temp(std::move(other.m_temp)), m_dirFd(other.m_dirFd), m_name(std::move(other.m_name)),
      m_fd(std::move(other.m_fd)), m_device(other.m_device), m_inode(other.m_inode) {
    other.m_name.clear();
}

EntryFile& EntryFile::operator=(EntryFile&& other) noexcept {
    if (this != &other) {
        discard();
        m_temp = std::move(other.m_temp);
        m_dirFd = other.m_dirFd;
        m_name = std::move(other.m_name);
        m_fd = std::move(other.m_fd);
        m_device = other.m_device;
        m_inode = other.m_inode;
        other.m_name.clear();
    }
    return *this;
}

bool EntryFile::noTemp() {
    errno = EBADF;
    return false;
}

bool EntryFile::write(std::span<const std::uint8_t> bytes) {
    if (!named()) return m_temp ? m_temp->write(bytes) : noTemp();
    if (!m_fd.ok()) {
        errno = EBADF;
        return false;
    }
    return files::WriteAll(m_fd.get(), bytes);
}

bool EntryFile::close() {
    if (named()) return m_fd.close();
    return !m_temp || m_temp->close();  // nothing open, nothing lost
}

void EntryFile::keep() {
    m_fd.reset();
    m_name.clear();
}

void EntryFile::discard() {
    if (m_temp) m_temp->discard();
    if (!named()) return;
    m_fd.reset();
    // Whatever took the name meanwhile (another program's file) is not this one's to remove.
    struct stat st {};
    if (::fstatat(m_dirFd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == m_device && st.st_ino == m_inode)
        ::unlinkat(m_dirFd, m_name.c_str(), 0);
    m_name.clear();
}

}  // namespace pakscope::extract
