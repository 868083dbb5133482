#include "tempfile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::files {
namespace {

// The hidden prefix keeps the private files out of ordinary listings while they exist.
constexpr const char* kTempPattern = ".pakscope-XXXXXX";
static_assert(std::string_view(kTempPattern).substr(0, kHiddenPrefix.size()) == kHiddenPrefix);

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

TempFile TempFile::create(const std::filesystem::path& folder, Naming naming) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    // Linking a file without a name later goes through /proc.
    static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
    if (naming == Naming::UnnamedWherePossible && canLink) {
        Fd unnamed(::open(dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
        if (unnamed.ok()) return TempFile(dir, {}, std::move(unnamed));
        // Only a file system (or kernel) without unnamed files falls back to a hidden name;
        // any other failure (no such folder, no right to write there, a full disk) is the
        // answer a named file would get as well.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {};
    }
    std::string path = (dir / kTempPattern).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        randomTail(path);
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd.ok()) return TempFile(dir, std::move(path), std::move(fd));
        if (errno != EEXIST) return {};
    }
    return {};
}

TempFile::~TempFile() {
    discard();
}

TempFile::TempFile(TempFile&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_path(std::move(other.m_path)),
      m_fd(std::move(other.m_fd)) {
    other.m_path.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        discard();
        m_folder = std::move(other.m_folder);
        m_path = std::move(other.m_path);
        m_fd = std::move(other.m_fd);
        other.m_path.clear();
    }
    return *this;
}

bool TempFile::write(std::span<const std::uint8_t> bytes) {
    if (!m_fd.ok()) {
        errno = EBADF;
        return false;
    }
    return WriteAll(m_fd.get(), bytes);
}

bool TempFile::sync() {
    if (!m_fd.ok()) {
        errno = EBADF;
        return false;
    }
    return ::fsync(m_fd.get()) == 0;
}

bool TempFile::linkTo(const std::filesystem::path& dest) {
    // Through /proc: linking an open file by its descriptor needs no privilege that way.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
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
    return unnamed() || m_fd.close();
}

bool TempFile::replace(const std::filesystem::path& dest, Mode mode) {
    if (unnamed()) {
        // A free name takes the file in one step; a taken one is replaced by rename.
        if (linkTo(dest)) {
            m_fd.reset();
            return true;
        }
        if (errno != EEXIST || !nameIt()) return false;
    }
    if (!m_fd.close()) return false;
    // Most names are new: one rename that refuses to replace settles those without a look.
    if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0) {
        m_path.clear();
        return true;
    }
    // A link standing there is replaced by a new file with the new-file mode.
    struct stat st {};
    if (mode == Mode::KeepReplaced && ::lstat(dest.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::chmod(m_path.c_str(), st.st_mode & 0777) != 0)
        return false;
    if (::rename(m_path.c_str(), dest.c_str()) != 0) return false;
    m_path.clear();
    return true;
}

bool TempFile::placeNew(const std::filesystem::path& dest) {
    if (unnamed()) {
        if (!linkTo(dest)) return false;
        m_fd.reset();
        return true;
    }
    if (!m_fd.close()) return false;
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
    m_fd.reset();
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
}

}  // namespace pakscope::files
