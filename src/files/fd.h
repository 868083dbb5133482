#pragma once
// One owned file descriptor, and the two loops every reader and writer of files goes through.

#include <cstdint>
#include <span>
#include <utility>

namespace pakscope::files {

// Owns one file descriptor; closes it when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool ok() const { return m_fd >= 0; }
    [[nodiscard]] bool valid() const { return ok(); }
    // Closes the descriptor held, if any.
    void reset();
    // Closes the descriptor and reports what the close said: false (errno set) when a write
    // was lost. True when nothing was held.
    [[nodiscard]] bool close();
    // Gives the descriptor up without closing it.
    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// Reads at offset until `out` is full or the file ends, going on after an interrupted or short
// read. The count read; -1 (errno set) when a read fails.
[[nodiscard]] std::int64_t ReadAt(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

// Writes every byte, going on after an interrupted or short write. False (errno set) when a
// write fails; a write that takes nothing counts as a full device (ENOSPC).
[[nodiscard]] bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace pakscope::files
