#pragma once
// Whole-file and range routines. Reading takes regular files only: a folder, named pipe or
// device counts as a file that cannot be opened (and a named pipe never makes the open wait).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pakscope::files {

// Reads up to buffer.size() bytes at offset. Returns the count read, 0 when the file can't be
// opened (the buffer is left untouched), -1 when the read itself fails.
[[nodiscard]] std::int64_t ReadFileRange(std::span<std::uint8_t> buffer, std::uint64_t offset,
                                         const std::filesystem::path& path);

// The whole file, or nullopt when it can't be opened (an empty file gives an empty vector).
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ReadWholeFile(const std::filesystem::path& path);

// Creates or replaces the file with the bytes. Returns the count written, -1 on failure.
[[nodiscard]] std::int64_t WriteWholeFile(std::span<const std::uint8_t> bytes,
                                          const std::filesystem::path& path);

// The bytes of an entry as far as the file holds them: at most `length` bytes from `offset`,
// never more than the file can supply. nullopt when the file can't be opened or read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ReadEntryBytes(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t length);

// The folder of the running executable, ending in '/'.
[[nodiscard]] std::string ExeDirectory();

}  // namespace pakscope::files
