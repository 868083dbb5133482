#pragma once
// Files inside the target folder. Every byte lands first in a private file made there: a file
// without a name (O_TMPFILE) where the file system can make one, else a hidden one made with
// O_EXCL. A complete file is then linked under the entry's name when that name is free, or
// renamed onto it, which replaces what stands there (a symbolic link itself, never its
// target); nothing else is touched.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace pakscope::extract {

// What stands under a name in the folder, looked at without following a link.
enum class Occupant { Nothing, Folder, Other };

class TempFile {
public:
    TempFile() = default;
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    [[nodiscard]] bool valid() const { return m_fd >= 0 || !m_path.empty(); }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] int fd() const { return m_fd; }

    // Appends the bytes; false (errno set) when the write fails.
    [[nodiscard]] bool write(std::span<const std::uint8_t> bytes);
    // Closes the descriptor; false when the close reports a lost write. A file without a name
    // would be gone with it, so such a file stays open until it is placed or discarded.
    [[nodiscard]] bool close();
    // Renames the file onto dest, replacing a file or link of that name; a regular file
    // replaced hands its permission bits on. On success the temporary name is gone; on
    // failure it stays owned here (and is removed by the destructor).
    [[nodiscard]] bool replace(const std::filesystem::path& dest);
    // Renames the file onto dest only when nothing stands there (EEXIST otherwise).
    [[nodiscard]] bool placeNew(const std::filesystem::path& dest);
    // Removes the file now.
    void discard();

private:
    friend class TargetDir;
    TempFile(std::filesystem::path folder, std::filesystem::path path, int fd)
        : m_folder(std::move(folder)), m_path(std::move(path)), m_fd(fd) {}
    [[nodiscard]] bool unnamed() const { return m_path.empty() && m_fd >= 0; }
    // Links the open file under dest; fails with EEXIST when the name is taken.
    [[nodiscard]] bool linkTo(const std::filesystem::path& dest);
    // Gives a file without a name a hidden random name in its folder.
    [[nodiscard]] bool nameIt();
    [[nodiscard]] bool closeFd();
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    int m_fd = -1;
};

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
