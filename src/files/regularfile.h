#pragma once
// Opening a file for reading, regular files only. The open never waits: a named pipe would
// block an ordinary open until a writer comes, so the file is opened non-blocking, checked,
// and only then made blocking again. A folder, named pipe, device or socket is refused.

#include "fd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <sys/types.h>
#include <vector>

namespace pakscope::files {

class RegularFile {
public:
    enum class Problem { None, CannotOpen, NotRegular };

    explicit RegularFile(const std::filesystem::path& path);
    // Takes a descriptor opened (non-blocking) elsewhere and checks it as above; a descriptor
    // that is not ok() gives CannotOpen with the errno of the failed open.
    explicit RegularFile(Fd opened);
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    [[nodiscard]] bool ok() const { return m_problem == Problem::None; }
    [[nodiscard]] Problem problem() const { return m_problem; }
    // errno of a failed open, stat or flag change; 0 when the file was opened or refused.
    [[nodiscard]] int errorNumber() const { return m_error; }
    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] std::uint64_t size() const { return m_size; }
    [[nodiscard]] dev_t device() const { return m_device; }
    [[nodiscard]] ino_t inode() const { return m_inode; }

    // Reads until `out` is full or the file ends; the count read, -1 on a read error.
    [[nodiscard]] std::int64_t readAt(std::span<std::uint8_t> out, std::uint64_t offset) const;
    // Hands the descriptor over; the object is left without one.
    [[nodiscard]] Fd take();
    // The whole file as it was when opened (its size then), or nullopt when it reads short.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> readWhole() const;

private:
    Fd m_fd;
    Problem m_problem = Problem::CannotOpen;
    int m_error = 0;
    std::uint64_t m_size = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Raises the soft limit of open descriptors to the hard one (once per process): a package
// plan may hold every one of its up to 2048 files open from the check to the write.
void AllowManyOpenFiles();

// A regular file open for reading, or a descriptor that is not ok() (errno tells why an open
// itself failed).
[[nodiscard]] Fd OpenForReading(const std::filesystem::path& path);

}  // namespace pakscope::files
