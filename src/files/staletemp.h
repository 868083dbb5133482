#pragma once
// Hidden private files (tempfile.h) that a killed writer left behind. Where a file system has no
// unnamed files, a writer killed in the middle leaves its ".pakscope-XXXXXX" beside the target;
// the next write into that folder takes such files away, but only files that are surely
// leftovers: a regular file of the user running this program, unchanged for a minute, that no
// running process holds open.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace pakscope::files {

// A file younger than this may be another writer's at work.
inline constexpr std::chrono::seconds kStaleAge{60};

// Removes the leftovers in `folder`; how many were removed. Never follows a link, never removes
// another user's file, a file changed within kStaleAge, or one a process holds (every
// process's open files, as /proc lists them; without /proc nothing is removed).
std::size_t RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace pakscope::files
