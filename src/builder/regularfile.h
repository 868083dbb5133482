#pragma once
// Files the builder reads: opened without waiting and taken only when they are regular files
// (files/regularfile.h).

#include "files/regularfile.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace pakscope::builder {

// The piece in which entries and loose files are copied: no item is held whole in memory.
inline constexpr std::size_t kCopyPiece = std::size_t(1) << 20;

using files::RegularFile;

// "<what>: <path>" texts for a file that was refused.
[[nodiscard]] std::string DescribeRefusal(const RegularFile& file,
                                          const std::filesystem::path& path);

}  // namespace pakscope::builder
