#include "entryfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pakscope::extract {

EntryFile EntryFile::createNamed(int dirFd, const std::string& name) {
    EntryFile file;
    files::Fd fd(
        ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.ok()) return file;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        const int error = errno;
        fd.reset();
        ::unlinkat(dirFd, name.c_str(), 0);  // made a moment ago, never written to
        errno = error;
        return file;
    }
    file.m_dirFd = dirFd;
    file.m_name = name;
    file.m_fd = std::move(fd);
    file.m_device = st.st_dev;
    file.m_inode = st.st_ino;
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

bool EntryFile::write(std::span<const std::uint8_t> bytes) {
    if (!named()) return m_temp.write(bytes);
    if (!m_fd.ok()) {
        errno = EBADF;
        return false;
    }
    return files::WriteAll(m_fd.get(), bytes);
}

bool EntryFile::close() {
    return named() ? m_fd.close() : m_temp.close();
}

void EntryFile::keep() {
    m_fd.reset();
    m_name.clear();
}

void EntryFile::discard() {
    m_temp.discard();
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
