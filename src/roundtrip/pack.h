#pragma once
// Putting an unpacked folder back together from its manifest (manifest.h). An entry whose file
// is unchanged (its SHA-256 as recorded) takes its original stored bytes; a changed one is
// stored as the manifest says; a changed picture (PNG) is converted back over the entry's pixel
// words. Nothing is written while the manifest has a fault; OUT is replaced atomically.

#include "builder/packageplan.h"
#include "manifest.h"

#include <filesystem>
#include <functional>
#include <string>

namespace pakscope::roundtrip {

struct PlanResult {
    bool ok = false;
    std::string error;  // the manifest's fault, naming the entry and field
    builder::PackagePlan plan;
};

// Reads DIR/pakscope.json into a plan; pictures converted back are held in memory. The
// manifest must be a regular file of at most kMostManifestBytes (manifestlimits.h), and its
// entries must fit one package, which is checked before any entry's file is read. The files
// are hashed on worker threads first (packhashes.h), faults still told in the entries' order.
// keepGoing is asked between pieces of the files read, by one thread at a time; a stop is the
// error kStopped.
[[nodiscard]] PlanResult ReadManifestPlan(const std::filesystem::path& dir,
                                          const KeepGoing& keepGoing = {});

struct PackResult {
    bool ok = false;
    bool stopped = false;  // keepGoing said stop; OUT is as it was
    std::string error;
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
};

// keepGoing is asked between pieces of every file read and written; a stop leaves OUT alone.
[[nodiscard]] PackResult Pack(const std::filesystem::path& dir, const std::filesystem::path& out,
                              const KeepGoing& keepGoing = {});

// For tests: called with the name of each file the manifest names once the name was checked and
// before the file is opened (so a test can swap the file for a link there), on the worker threads
// that hash the files too. None by default.
void SetPackFilesHook(std::function<void(const std::string& name)> hook);

}  // namespace pakscope::roundtrip
