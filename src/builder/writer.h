#pragma once
// Writing a composed package: header, info block, index, then one data record per item.
// The output replaces its file atomically, and only when every item's bytes match the index.
// Items are copied in pieces of kCopyPiece bytes; the run can be stopped between pieces.

#include "composition.h"
#include "diagnostics.h"
#include "infoblock.h"
#include "layout.h"

#include <filesystem>
#include <string>

namespace pakscope::builder {

struct WriteResult {
    enum class Status { Written, BadNumber, ItemFailed, CannotWrite, Cancelled };
    Status status = Status::CannotWrite;
    std::size_t failedItem = 0;               // for ItemFailed: the row
    ItemProblem problem = ItemProblem::None;  // for ItemFailed: why
    std::string message;                      // what went wrong (English, for the command line)
    std::string
        detail;  // for ItemFailed and CannotWrite: the file concerned, or the system's reason
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    [[nodiscard]] bool ok() const { return status == Status::Written; }
};

// The output of the builder window: Target.MRP in the user's home folder.
[[nodiscard]] std::filesystem::path DefaultTargetPath();

// Lays out, prepares and writes the composition to `out`. progress counts the loose files
// prepared, then the items written; when it returns false the run stops, removes what it
// made and leaves `out` as it was.
[[nodiscard]] WriteResult WritePackage(Composition& composition, const HeaderFields& fields,
                                       const std::filesystem::path& out, Diagnostics& debug,
                                       const Progress& progress = {});

}  // namespace pakscope::builder
