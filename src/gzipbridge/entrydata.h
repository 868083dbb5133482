#pragma once
// Fetching one entry's bytes from a package, decompressed through the gzip tool on request.

#include "gzip.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace pakscope {

[[nodiscard]] inline bool LooksLikeGzip(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

enum class Decompression {
    Never,   // the stored bytes
    IfGzip,  // decompress when the stored bytes start with 1F 8B
    Always,  // hand every entry to the tool; data that is not gzip fails
};

struct EntryData {
    enum class Status { Ok, CannotRead, DecompressFailed };
    Status status = Status::Ok;
    std::vector<std::uint8_t> bytes;  // the stored bytes, or the decompressed ones
    std::uint64_t storedLength = 0;   // bytes actually read from the package
    bool gzip = false;                // the stored bytes start with 1F 8B
    bool decompressed = false;
    bool cutShort = false;            // the entry runs past the end of the file
    std::string detail;               // why decompression failed
};

// Stored bytes go to a private temporary folder for the tool; nothing else is written.
[[nodiscard]] EntryData LoadEntryData(const std::filesystem::path& package, std::uint32_t offset,
                                      std::uint32_t length, Decompression mode,
                                      const GzipTool& tool = FindGzip());

// Decompresses bytes through the tool in a private temporary folder.
[[nodiscard]] GzipResult GunzipBytes(std::span<const std::uint8_t> stored,
                                     std::vector<std::uint8_t>& out,
                                     const GzipTool& tool = FindGzip());

}  // namespace pakscope
