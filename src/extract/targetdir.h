#pragma once
// Files inside the target folder. Every byte lands first in a private file made there
// (files/tempfile.h: without a name where the file system can make one). A complete file is
// then linked under the entry's name when that name is free, or renamed onto it, which replaces
// what stands there (a symbolic link itself, never its target); nothing else is touched.

#include "files/tempfile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pakscope::extract {

// What stands under a name in the folder, looked at without following a link.
enum class Occupant { Nothing, Folder, Other };

using files::TempFile;

class TargetDir {
public:
    // The folder made absolute; nullopt with errno in `error` (ENOTDIR: not a folder) when it
    // is not a usable folder.
    [[nodiscard]] static std::optional<TargetDir> open(const std::filesystem::path& folder,
                                                       int& error);

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
        return m_path / name;
    }
    [[nodiscard]] Occupant occupant(const std::string& name) const;

    // A new private file with the mode a newly created file gets (0666 less the umask),
    // open for writing. Invalid, errno set, when it can't be made.
    [[nodiscard]] TempFile makeTemp() const;

private:
    explicit TargetDir(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path m_path;
};

// errno as a short text.
[[nodiscard]] std::string ErrnoText(int error);

}  // namespace pakscope::extract
