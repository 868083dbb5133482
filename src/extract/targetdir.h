#pragma once
// Files inside the target folder. An entry's bytes go under its own name at once where that
// name is free and the folder's file system tells names apart byte by byte; else into a private
// file made there (files/tempfile.h: without a name where the file system can make one), which
// is then linked under the entry's name when that name is free, or renamed onto it, replacing
// what stands there (a symbolic link itself, never its target). Nothing else is touched.

#include "entryfile.h"
#include "files/fd.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pakscope::extract {

// What stands under a name in the folder, looked at without following a link.
enum class Occupant { Nothing, Folder, Other };

class TargetDir {
public:
    // The folder made absolute and held open; nullopt with errno in `error` (ENOTDIR: not a
    // folder) when it is not a usable folder.
    [[nodiscard]] static std::optional<TargetDir> open(const std::filesystem::path& folder,
                                                       int& error);

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
        return m_path / name;
    }
    [[nodiscard]] Occupant occupant(const std::string& name) const;

    // Whether two names that differ are always two files here. Where a file system folds case
    // or shortens names, two entries' names could meet in one file, and only the private-file
    // way keeps the order of the run; so a file goes under its own name at once only where
    // this holds.
    [[nodiscard]] bool namesExact() const { return m_namesExact; }

    // A new file under `name`, made only when nothing stands there, with the mode a newly
    // created file gets (0666 less the umask). Invalid, errno set, when it can't be made.
    [[nodiscard]] EntryFile makeNamed(const std::string& name) const {
        return EntryFile::createNamed(m_fd.get(), name);
    }
    // A new private file with that mode, open for writing. Invalid, errno set, when it can't
    // be made.
    [[nodiscard]] EntryFile makeTemp() const;

private:
    TargetDir(std::filesystem::path path, files::Fd fd, bool namesExact)
        : m_path(std::move(path)), m_fd(std::move(fd)), m_namesExact(namesExact) {}
    std::filesystem::path m_path;
    files::Fd m_fd;
    bool m_namesExact = false;
};

// errno as a short text.
[[nodiscard]] std::string ErrnoText(int error);

}  // namespace pakscope::extract
