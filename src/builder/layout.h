#pragma once
// Laying out a new package's index: loose files are prepared first (files that are not gzip
// data are copied to "<path>.x" and compressed there), then every entry's offset and the
// total size are computed.

#include "composition.h"
#include "diagnostics.h"
#include "gzipbridge/gzip.h"
#include "package/format.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pakscope::builder {

inline constexpr std::uint32_t kNewInfoOffset = kStandardInfoOffset;  // 240

struct PreparedFile {
    std::int64_t size = -1;              // bytes the entry holds; below 1: failure
    std::filesystem::path preparedPath;  // the compressed copy, empty for a gzip file kept whole
    std::string error;                   // why the preparation failed
};

// Examines one loose file: gzip data is taken whole; anything else is copied beside it under
// ".x" and compressed there.
[[nodiscard]] PreparedFile PrepareNewFile(const std::filesystem::path& file, const GzipTool& tool);

// Called as files get prepared: how many are done, of how many.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// Prepares many files, two tool runs in flight; results in the order of the paths.
[[nodiscard]] std::vector<PreparedFile> PrepareNewFiles(
    const std::vector<std::filesystem::path>& files, const GzipTool& tool,
    const Progress& progress = {});

struct IndexLayout {
    bool ok = false;
    std::size_t failedItem = 0;  // when !ok: the row that failed, and why
    std::string error;
    PackageHeader NewHeader;
    std::vector<std::uint8_t> IndexBuffer;   // IndexLength bytes
    std::vector<std::filesystem::path> PreparedPaths;
    std::vector<std::uint32_t> Sizes;        // per item: its data length
};

// Lays out the index of every composed item. Loose files (origin 0xFFFF, or prepared by an
// earlier run) are prepared afresh; compressed ones get origin 0x4000 + n. HeaderSize is
// written as 240 + IndexLength - 8, so readers take exactly these entries.
[[nodiscard]] IndexLayout BuildIndex(Composition& composition, Diagnostics& debug,
                                     const GzipTool& tool, const Progress& progress = {});

}  // namespace pakscope::builder
