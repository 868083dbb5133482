#pragma once
// Whole-file and range routines, and the path rules for names taken from packages.
// Reading takes regular files only: a folder, named pipe or device counts as a file that
// cannot be opened (and a named pipe never makes the open wait).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope {

// Owns one file descriptor; closes it when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool ok() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Opens a regular file for reading, never waiting on a named pipe or device: anything but a
// regular file gives a descriptor that is not ok() (errno tells why an open itself failed).
[[nodiscard]] Fd OpenForReading(const std::filesystem::path& path);

// Reads up to buffer.size() bytes at offset. Returns the count read, 0 when the file can't be
// opened (the buffer is left untouched), -1 when the read itself fails.
[[nodiscard]] std::int64_t ReadFileRange(std::span<std::uint8_t> buffer, std::uint64_t offset,
                                         const std::filesystem::path& path);

// The whole file, or nullopt when it can't be opened (an empty file gives an empty vector).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeFile(
    const std::filesystem::path& path);

// Creates or replaces the file with the bytes. Returns the count written, -1 on failure.
[[nodiscard]] std::int64_t WriteWholeFile(std::span<const std::uint8_t> bytes,
                                          const std::filesystem::path& path);

// The bytes of an entry as far as the file holds them: at most `length` bytes from `offset`,
// never more than the file can supply. nullopt when the file can't be opened or read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadEntryBytes(
    const std::filesystem::path& path, std::uint64_t offset, std::uint64_t length);

// The folder of the running executable, ending in '/'.
[[nodiscard]] std::string ExeDirectory();

// True when name can be joined to a folder and stay inside it: not empty, no '/' or '\',
// not "." or "..", no drive prefix such as "C:", no NUL.
[[nodiscard]] bool IsPlainFileName(std::string_view name);

}  // namespace pakscope
