#pragma once
// Writing a composed package: header, info block, index, then one data record per item.
// The output replaces its file atomically, and only when every item's bytes match the index.

#include "composition.h"
#include "diagnostics.h"
#include "infoblock.h"
#include "layout.h"

#include <filesystem>
#include <string>

namespace pakscope::builder {

struct WriteResult {
    enum class Status { Written, BadNumber, ItemFailed, CannotWrite };
    Status status = Status::CannotWrite;
    std::size_t failedItem = 0;  // for ItemFailed: the row
    std::string message;         // what went wrong, ready to show
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    [[nodiscard]] bool ok() const { return status == Status::Written; }
};

// The output of the builder window: Target.MRP in the user's home folder.
[[nodiscard]] std::filesystem::path DefaultTargetPath();

// Lays out, prepares and writes the composition to `out`.
[[nodiscard]] WriteResult WritePackage(Composition& composition, const HeaderFields& fields,
                                       const std::filesystem::path& out, Diagnostics& debug,
                                       const GzipTool& tool = FindGzip(),
                                       const Progress& progress = {});

}  // namespace pakscope::builder
