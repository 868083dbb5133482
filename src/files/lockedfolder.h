#pragma once
// Private folders of one run, and the clean-up of those a killed run left behind. A run holds
// an exclusive flock on its folder's own descriptor for as long as it uses the folder (the lock
// goes with the process, however it ends), so a folder whose lock can be taken belongs to no
// live run and may be removed. Everything here works through descriptors and never follows a
// symbolic link.
//
//   const files::Fd tmp(::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
//   files::RemoveLeftFolders(tmp.get(), isOurs, std::chrono::minutes(1));
//   std::optional<files::LockedFolder> own = files::MakeLockedFolder(tmp.get(), "run-", 0700);

#include "fd.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pakscope::files {

struct LockedFolder {
    Fd fd;             // the folder, locked while this is held
    std::string name;  // its name in the parent
};

// Makes a new folder `prefix` + six random characters in `parent` with `mode` (less the umask),
// opened and locked; nullopt (errno set) when it cannot be made.
[[nodiscard]] std::optional<LockedFolder> MakeLockedFolder(int parent, std::string_view prefix,
                                                           unsigned mode);

// Removes every folder in `parent` whose name `isOurs` accepts, that belongs to this user, was
// last changed at least `minAge` ago and whose lock can be taken (no live run holds it). The
// count removed.
std::size_t RemoveLeftFolders(int parent, const std::function<bool(std::string_view)>& isOurs,
                              std::chrono::seconds minAge);

// Removes the folder `name` in `parent` with everything in it, following no link; false when
// something stayed.
bool RemoveTreeAt(int parent, const std::string& name);

}  // namespace pakscope::files
