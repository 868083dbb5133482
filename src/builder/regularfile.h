#pragma once
// Files the builder reads: opened without waiting (a named pipe would block an ordinary open
// until a writer comes), and taken only when they are regular files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <sys/types.h>

namespace pakscope::builder {

// The piece in which entries and loose files are copied: no item is held whole in memory.
inline constexpr std::size_t kCopyPiece = std::size_t(1) << 20;

class RegularFile {
public:
    enum class Problem { None, CannotOpen, NotRegular };

    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    [[nodiscard]] bool ok() const { return m_problem == Problem::None; }
    [[nodiscard]] Problem problem() const { return m_problem; }
    [[nodiscard]] const std::string& error() const { return m_error; }  // the system's reason
    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] std::uint64_t size() const { return m_size; }
    [[nodiscard]] dev_t device() const { return m_device; }
    [[nodiscard]] ino_t inode() const { return m_inode; }

    // Reads until `out` is full or the file ends; the count read, -1 on a read error.
    [[nodiscard]] std::int64_t readAt(std::span<std::uint8_t> out, std::uint64_t offset) const;

private:
    int m_fd = -1;
    Problem m_problem = Problem::CannotOpen;
    std::string m_error;
    std::uint64_t m_size = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// "<what>: <path>" texts for a file that was refused.
[[nodiscard]] std::string DescribeRefusal(const RegularFile& file, const std::filesystem::path& path);

}  // namespace pakscope::builder
