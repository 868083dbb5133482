#pragma once
// Laying out a new package's index: loose files are prepared first (prepare.h), then every
// entry's offset and the total size are computed.

#include "composition.h"
#include "diagnostics.h"
#include "indexlayout.h"
#include "package/format.h"
#include "prepare.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pakscope::builder {

inline constexpr std::uint32_t kNewInfoOffset = kStandardInfoOffset;  // 240

// Lays out the index of every composed item. Loose files (origin 0xFFFF, or prepared by an
// earlier run) are prepared afresh; compressed ones get origin 0x4000 + n, items naming the same
// file the same n. HeaderSize is written as 240 + IndexLength - 8, so readers take exactly
// these entries.
[[nodiscard]] IndexLayout BuildIndex(Composition& composition, Diagnostics& debug,
                                     const Progress& progress = {});

}  // namespace pakscope::builder
