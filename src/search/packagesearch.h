#pragma once
// Searching every entry of a package file: opened once, its index read, each catalogue entry
// searched in order (see entrysearch.h for what an entry's bytes are). A package that cannot
// be read, and an entry whose bytes cannot be read, are told in the result, never skipped.

#include "entrysearch.h"
#include "package/loader.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace pakscope::search {

// What a package search hands out while it runs; every member may be left empty.
struct PackageSink {
    // Once, when the package was read and before its first match: its catalogue and names.
    std::function<void(const LoadedPackage& package)> opened;
    MatchSink match;
    // After each entry (for progress, and to tell an unreadable entry where it stands).
    std::function<void(std::size_t entry, const EntryResult& result)> entryDone;
};

struct PackageResult {
    LoadStatus status = LoadStatus::CannotOpen;  // Ok: the entries were searched
    OpenError openError;                         // why, when status is CannotOpen
    WalkEnd walkEnd = WalkEnd::IndexEnd;         // a capacity that cut the index
    std::size_t entries = 0;                     // in the catalogue
    std::vector<std::size_t> unreadable;         // entries whose bytes could not be read
    std::uint64_t matches = 0;
    bool stopped = false;  // the stop flag ended the search: later entries were not searched
};

[[nodiscard]] PackageResult SearchPackage(const std::filesystem::path& path, const Pattern& pattern,
                                          const PackageSink& sink,
                                          const SearchOptions& options = {});

}  // namespace pakscope::search
