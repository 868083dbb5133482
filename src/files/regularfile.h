#pragma once
// Opening a file for reading, regular files only. The open never waits: a named pipe would
// block an ordinary open until a writer comes, so the file is opened non-blocking, checked,
// and only then made blocking again. A folder, named pipe, device or socket is refused.

#include "fd.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <sys/types.h>

namespace pakscope::files {

class RegularFile {
public:
    enum class Problem { None, CannotOpen, NotRegular };

    explicit RegularFile(const std::filesystem::path& path);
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

private:
    Fd m_fd;
    Problem m_problem = Problem::CannotOpen;
    int m_error = 0;
    std::uint64_t m_size = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// A regular file open for reading, or a descriptor that is not ok() (errno tells why an open
// itself failed).
[[nodiscard]] Fd OpenForReading(const std::filesystem::path& path);

}  // namespace pakscope::files
