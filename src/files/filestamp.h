#pragma once
// Which file stands at a place, and how it was last written: what tells a window that the file
// it opened is no longer the one under its name, or was written over.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace pakscope::files {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The same file, however it was written since.
    [[nodiscard]] bool sameFile(const FileStamp& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp&) const = default;
};

// The stamp of an open file; nothing when it cannot be read.
[[nodiscard]] std::optional<FileStamp> StampOf(int fd);
// The stamp of the file at `path`, following links; nothing when there is none (errno set).
[[nodiscard]] std::optional<FileStamp> StampAt(const std::filesystem::path& path);

}  // namespace pakscope::files
