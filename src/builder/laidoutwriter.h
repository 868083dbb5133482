#pragma once
// The one package writer: a laid-out index and its items written to a hidden file, put in
// place of the target only when every item delivered its bytes.

#include "diagnostics.h"
#include "package/format.h"
#include "packageplan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace pakscope::builder {

// Writes a laid-out package: header, info block, index, then one data record per item with
// exactly sizes[k] bytes of items[k]'s source (taken as they are). The output replaces `out`
// atomically, and only when every item delivered its bytes, keeping the replaced file's
// permission bits; when `out` is a symbolic link, the link stays and the file at the end of its
// chain is replaced (a chain that loops fails as CannotWrite); `keepGoing` is asked between pieces
// with the count of items written so far, and stops the run when it answers false.
[[nodiscard]] WriteResult WriteLaidOut(const PackageHeader& header, const PackageInfoBlock& info,
                                       const std::vector<std::uint8_t>& index,
                                       const std::vector<PlanItem>& items,
                                       const std::vector<std::uint32_t>& sizes,
                                       const std::filesystem::path& out, Diagnostics& debug,
                                       const std::function<bool(std::size_t written)>& keepGoing);

}  // namespace pakscope::builder
