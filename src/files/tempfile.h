#pragma once
// The one way a file is written whole or not at all: every byte lands first in a private file
// made in the target's own folder, which is then linked or renamed onto the target's name.
// Renaming replaces what stands there (a symbolic link itself, never its target: FinalTarget in
// finaltarget.h finds the file a link leads to); a failure or a file given up leaves the target
// as it was.
//
// The file is made with the mode any new file gets (0666 less the umask, which the system
// applies), so nothing here reads the umask.

#include "fd.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace pakscope::files {

// How the hidden names of private files begin (six random letters and digits follow).
inline constexpr std::string_view kHiddenPrefix = ".pakscope-";

class TempFile {
public:
    enum class Naming {
        // A file without a name (O_TMPFILE) where the file system can make one: nothing to see
        // while it is written, and nothing left behind if the program dies. Else as Hidden.
        UnnamedWherePossible,
        // A hidden name ".pakscope-" and six random characters, made with O_EXCL.
        Hidden,
    };
    // What a replaced regular file hands on to the new one.
    enum class Mode { NewFile, KeepReplaced };

    // A new private file in `folder` (empty: the working folder), open for writing. Invalid,
    // errno set, when it can't be made. An unnamed file falls back to a hidden name only where
    // the file system has no unnamed files (EOPNOTSUPP, EISDIR, EINVAL) or /proc is missing.
    [[nodiscard]] static TempFile create(const std::filesystem::path& folder,
                                         Naming naming = Naming::UnnamedWherePossible);

    TempFile() = default;
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    [[nodiscard]] bool valid() const { return m_fd.ok() || !m_path.empty(); }
    // The hidden name, empty while the file has none.
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] int fd() const { return m_fd.get(); }

    // Appends the bytes; false (errno set) when the write fails.
    [[nodiscard]] bool write(std::span<const std::uint8_t> bytes);
    // Flushes the bytes to the device; false (errno set) when that fails.
    [[nodiscard]] bool sync();
    // Closes the descriptor; false when the close reports a lost write. A file without a name
    // would be gone with it, so such a file stays open until it is placed or discarded.
    [[nodiscard]] bool close();
    // Puts the file under dest, replacing a file or link of that name. With KeepReplaced a
    // regular file replaced hands its permission bits on. On success the temporary name is
    // gone; on failure it stays owned here (and is removed by the destructor).
    [[nodiscard]] bool replace(const std::filesystem::path& dest, Mode mode = Mode::NewFile);
    // Puts the file under dest only when nothing stands there (EEXIST otherwise).
    [[nodiscard]] bool placeNew(const std::filesystem::path& dest);
    // Removes the file now.
    void discard();

private:
    TempFile(std::filesystem::path folder, std::filesystem::path path, Fd fd)
        : m_folder(std::move(folder)), m_path(std::move(path)), m_fd(std::move(fd)) {}
    [[nodiscard]] bool unnamed() const { return m_path.empty() && m_fd.ok(); }
    // Links the open file under dest; fails with EEXIST when the name is taken.
    [[nodiscard]] bool linkTo(const std::filesystem::path& dest);
    // Gives a file without a name a hidden random name in its folder.
    [[nodiscard]] bool nameIt();
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    Fd m_fd;
};

}  // namespace pakscope::files
