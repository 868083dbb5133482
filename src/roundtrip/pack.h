#pragma once
// Putting an unpacked folder back together from its manifest (manifest.h). An entry whose file
// is unchanged (its SHA-256 as recorded) takes its original stored bytes; a changed one is
// stored as the manifest says; a changed picture (PNG) is converted back over the entry's pixel
// words. Nothing is written while the manifest has a fault; OUT is replaced atomically.

#include "builder/packageplan.h"

#include <filesystem>
#include <string>

namespace pakscope::roundtrip {

struct PlanResult {
    bool ok = false;
    std::string error;  // the manifest's fault, naming the entry and field
    builder::PackagePlan plan;
};

// Reads DIR/pakscope.json into a plan; pictures converted back are held in memory.
[[nodiscard]] PlanResult ReadManifestPlan(const std::filesystem::path& dir);

struct PackResult {
    bool ok = false;
    std::string error;
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
};

[[nodiscard]] PackResult Pack(const std::filesystem::path& dir, const std::filesystem::path& out,
                              const builder::Progress& progress = {});

}  // namespace pakscope::roundtrip
