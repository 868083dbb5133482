#pragma once
// Writing a composed package: header, info block, index, then one data record per item.
// The output replaces its file atomically, and only when every item's bytes match the index.
// Items are copied in pieces of kCopyPiece bytes; the run can be stopped between pieces.
// The writing itself is the one package writer (laidoutwriter.h).

#include "composition.h"
#include "diagnostics.h"
#include "infoblock.h"
#include "layout.h"
#include "packageplan.h"

#include <filesystem>
#include <string>

namespace pakscope::builder {

// The plan items of a laid-out composition: every item taken as it is, from its source slot,
// its loose file or its prepared copy.
[[nodiscard]] std::vector<PlanItem> ComposedPlanItems(const Composition& composition,
                                                      const IndexLayout& layout);

// Lays out, prepares and writes the composition to `out`. progress counts the loose files
// prepared, then the items written; when it returns false the run stops, removes what it
// made and leaves `out` as it was.
[[nodiscard]] WriteResult WritePackage(Composition& composition, const HeaderFields& fields,
                                       const std::filesystem::path& out, Diagnostics& debug,
                                       const Progress& progress = {});

}  // namespace pakscope::builder
