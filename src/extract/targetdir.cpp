#include "targetdir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::extract {
namespace {

// The hidden prefix keeps the private files out of ordinary listings while they exist.
constexpr const char* kTempPattern = ".pakscope-XXXXXX";

}  // namespace

std::string ErrnoText(int error) {
    return std::strerror(error);
}

TempFile::~TempFile() {
    discard();
}

TempFile::TempFile(TempFile&& other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd) {
    other.m_path.clear();
    other.m_fd = -1;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        discard();
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        other.m_path.clear();
        other.m_fd = -1;
    }
    return *this;
}

bool TempFile::write(std::span<const std::uint8_t> bytes) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool TempFile::close() {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool TempFile::replace(const std::filesystem::path& dest) {
    // The file keeps the permissions its owner gave it; a link standing there is replaced by
    // a new file with the new-file mode.
    if (!close()) return false;
    struct stat st {};
    if (::lstat(dest.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::chmod(m_path.c_str(), st.st_mode & 0777) != 0)
        return false;
    if (::rename(m_path.c_str(), dest.c_str()) != 0) return false;
    m_path.clear();
    return true;
}

bool TempFile::placeNew(const std::filesystem::path& dest) {
    if (!close()) return false;
    if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
        m_path.clear();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails as well when the name
    // is taken, and never follows a link standing there.
    if (::link(m_path.c_str(), dest.c_str()) != 0) return false;
    discard();
    return true;
}

void TempFile::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
}

std::optional<TargetDir> TargetDir::open(const std::filesystem::path& folder, int& error) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(folder, ec);
    if (ec || folder.empty()) {
        error = ENOTDIR;
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(abs.c_str(), &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return std::nullopt;
    }
    return TargetDir(abs);
}

Occupant TargetDir::occupant(const std::string& name) const {
    struct stat st {};
    if (::lstat((m_path / name).c_str(), &st) != 0) return Occupant::Nothing;
    return S_ISDIR(st.st_mode) ? Occupant::Folder : Occupant::Other;
}

TempFile TargetDir::makeTemp() const {
    // O_EXCL under a random name, created with the new-file mode at once (the umask applies as
    // to any new file), so no second call is needed to set it.
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string path = (m_path / kTempPattern).string();
    const std::size_t tail = path.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = random();
        for (std::size_t i = tail; i < path.size(); ++i, bits >>= 6) path[i] = kLetters[bits % 62];
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return TempFile(std::move(path), fd);
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace pakscope::extract
