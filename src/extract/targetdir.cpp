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

// Fills the last six characters of path with random letters and digits.
void randomTail(std::string& path) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = random();
    for (std::size_t i = path.size() - 6; i < path.size(); ++i, bits >>= 6)
        path[i] = kLetters[bits % 62];
}

}  // namespace

std::string ErrnoText(int error) {
    return std::strerror(error);
}

TempFile::~TempFile() {
    discard();
}

TempFile::TempFile(TempFile&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_path(std::move(other.m_path)), m_fd(other.m_fd) {
    other.m_path.clear();
    other.m_fd = -1;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        discard();
        m_folder = std::move(other.m_folder);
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

bool TempFile::linkTo(const std::filesystem::path& dest) {
    // Through /proc: linking an open file by its descriptor needs no privilege that way.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, dest.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool TempFile::nameIt() {
    std::string path = (m_folder / kTempPattern).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        randomTail(path);
        if (linkTo(path)) {
            m_path = std::move(path);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool TempFile::close() {
    return unnamed() || closeFd();
}

bool TempFile::closeFd() {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool TempFile::replace(const std::filesystem::path& dest) {
    // The file keeps the permissions its owner gave it; a link standing there is replaced by
    // a new file with the new-file mode.
    if (unnamed()) {
        // A free name takes the file in one step; a taken one is replaced by rename.
        if (linkTo(dest)) {
            (void)closeFd();
            return true;
        }
        if (errno != EEXIST || !nameIt()) return false;
    }
    if (!closeFd()) return false;
    // Most names are new: one rename that refuses to replace settles those without a look.
    if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
        m_path.clear();
        return true;
    }
    struct stat st {};
    if (::lstat(dest.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::chmod(m_path.c_str(), st.st_mode & 0777) != 0)
        return false;
    if (::rename(m_path.c_str(), dest.c_str()) != 0) return false;
    m_path.clear();
    return true;
}

bool TempFile::placeNew(const std::filesystem::path& dest) {
    if (unnamed()) {
        if (!linkTo(dest)) return false;
        (void)closeFd();
        return true;
    }
    if (!closeFd()) return false;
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
    // Created with the new-file mode at once (the umask applies as to any new file). Where the
    // file system can, the file has no name at all until it is complete: nothing to see, and
    // nothing to remove if the program dies.
    // Linking such a file later goes through /proc.
    static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
    const int unnamed = canLink ? ::open(m_path.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666) : -1;
    if (unnamed >= 0) return TempFile(m_path, {}, unnamed);
    // Else O_EXCL under a random hidden name.
    std::string path = (m_path / kTempPattern).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        randomTail(path);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return TempFile(m_path, std::move(path), fd);
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace pakscope::extract
