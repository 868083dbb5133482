#pragma once
// Where a write to a name lands when the name may be a symbolic link. A writer that puts a new
// file in place by rename would replace the link itself; following the chain first keeps the
// link and replaces the file it points to.

#include <filesystem>
#include <optional>

namespace pakscope::files {

// The kernel's own bound on links followed in one lookup.
inline constexpr int kMaxLinkHops = 40;

// `path` itself unless its last part is a symbolic link; else the end of the chain of links
// (a relative link read against the folder of the link), which need not exist yet. A name that
// cannot be looked at comes back as it is, so the write that follows says why. nullopt, errno
// set, when a link cannot be read, or with ELOOP when the chain passes kMaxLinkHops links (a
// loop does).
[[nodiscard]] std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& path);

}  // namespace pakscope::files
