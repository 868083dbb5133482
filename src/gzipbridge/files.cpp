/*
 * File helpers built directly on POSIX calls: whole and partial reads, whole writes, the program's
 * own folder and a check on file names. The reading functions open through OpenForReading, which
 * lets only regular files pass, and then fill their buffer with readAt. Fd owns each descriptor,
 * so the early returns close it.
 */
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope {
namespace {

// Reads until the buffer is full or the file ends; -1 on a read error.
std::int64_t readAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < out.size()) {
        // pread may return fewer bytes than asked, so each round continues at offset + done; with
        // 100 wanted and 60 read, the next call asks for 40.
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += std::size_t(n);
    }
    return std::int64_t(done);
}

}  // namespace

Fd::~Fd() {
    if (m_fd >= 0) ::close(m_fd);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    // Moving an object onto itself must not close the descriptor it still holds.
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

// Regular files only. O_NONBLOCK keeps the open of a named pipe from waiting for a writer;
// it is cleared once the file is known to be a regular one.
Fd OpenForReading(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.ok()) return Fd(-1);
    struct stat st {};
    // The check is made on the open descriptor, not the path, so it holds for the very file that
    // will be read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fd(-1);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Fd(-1);
    return fd;
}

std::int64_t ReadFileRange(std::span<std::uint8_t> buffer, std::uint64_t offset,
                           const std::filesystem::path& path) {
    Fd fd = OpenForReading(path);
    // A file that cannot be opened gives 0, as does an offset at or past the end; -1 means a read
    // failed.
    if (!fd.ok()) return 0;
    return readAt(fd.get(), buffer, offset);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    Fd fd = OpenForReading(path);
    if (!fd.ok()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
    const std::int64_t n = readAt(fd.get(), bytes, 0);
    if (n < 0) return std::nullopt;
    // The file may have shrunk since fstat, so the size is cut to what was really read.
    bytes.resize(std::size_t(n));
    return bytes;
}

std::int64_t WriteWholeFile(std::span<const std::uint8_t> bytes,
                            const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.ok()) return -1;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, or the loop could spin without progress.
        if (n <= 0) return -1;
        done += std::size_t(n);
    }
    // Closing can report a late write error, so it is done here and checked; release keeps the
    // destructor from closing the descriptor again.
    if (::close(fd.release()) != 0) return -1;
    return std::int64_t(done);
}

std::optional<std::vector<std::uint8_t>> ReadEntryBytes(const std::filesystem::path& path,
                                                        std::uint64_t offset,
                                                        std::uint64_t length) {
    Fd fd = OpenForReading(path);
    if (!fd.ok()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::nullopt;
    const std::uint64_t size = std::uint64_t(st.st_size);
    // Comparing first keeps the unsigned subtraction from wrapping. With size 100, offset 90 and
    // length 20, 10 bytes are read; an offset of 100 or more gives an empty vector, not nullopt.
    // The buffer is thus bounded by the file, whatever length is asked for.
    const std::uint64_t available = offset < size ? size - offset : 0;
    std::vector<std::uint8_t> bytes(std::size_t(std::min(length, available)));
    const std::int64_t n = readAt(fd.get(), bytes, offset);
    if (n < 0) return std::nullopt;
    bytes.resize(std::size_t(n));
    return bytes;
}

std::string ExeDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string dir = exe.parent_path().string();
    // The result ends in a slash on every path, so a name can be appended directly.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is given because the set includes a NUL, where a plain C string would end.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // A drive prefix such as "C:" would name another place on the system the name came from.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    return true;
}

}  // namespace pakscope
