#pragma once
// Whether a folder is safe to make files in for a user. In a folder that belongs to someone
// else, or that others may write into, another user can swap what is made there for a link of
// their own, and the next write goes wherever that link points. A folder with the sticky bit
// (such as /tmp) is safe when it is the user's own: others may add names there but can neither
// remove nor rename the user's.

#include <sys/stat.h>
#include <sys/types.h>

namespace pakscope::files {

enum class FolderTrust { Safe, OtherOwner, OthersMayWrite };

[[nodiscard]] FolderTrust JudgeFolder(const struct stat& folder, uid_t user);

// "belongs to another user", "may be written by other users"; empty for Safe.
[[nodiscard]] const char* DescribeTrust(FolderTrust trust);

}  // namespace pakscope::files
