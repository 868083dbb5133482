#pragma once
// The file that takes one entry's bytes, in one of two ways:
//   - made under the entry's own name at once, when that name is free: O_CREAT | O_EXCL, so it
//     never opens what stands there nor follows a link. Until the run keeps it, discarding it
//     (or letting it go) removes it again, so nothing partial stays under the name. It is only
//     removed while the name still leads to the very file made here.
//   - a private file in the folder (files/tempfile.h), moved onto the name when the entry's
//     turn comes; for names taken already, and wherever the order of the run needs it.

#include "files/fd.h"
#include "files/tempfile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>

namespace pakscope::extract {

using files::TempFile;

class EntryFile {
public:
    EntryFile() = default;
    explicit EntryFile(TempFile temp) : m_temp(std::make_unique<TempFile>(std::move(temp))) {}
    // A new file `name` in the folder open as dirFd (which must outlive it), with the mode any
    // new file gets. Invalid, errno set, when it can't be made (EEXIST: something stands there).
    [[nodiscard]] static EntryFile createNamed(int dirFd, const std::string& name);

    ~EntryFile() { discard(); }
    EntryFile(EntryFile&& other) noexcept;
    EntryFile& operator=(EntryFile&& other) noexcept;
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    [[nodiscard]] bool valid() const { return named() || (m_temp && m_temp->valid()); }
    // Under the entry's name already, waiting to be kept or removed.
    [[nodiscard]] bool named() const { return !m_name.empty(); }

    // Appends the bytes; false (errno set) when the write fails.
    [[nodiscard]] bool write(std::span<const std::uint8_t> bytes);
    // Closes the descriptor; false (errno set) when the close reports a lost write.
    [[nodiscard]] bool close();
    // A file under its name stays there for good.
    void keep();
    // A private file onto dest, as TempFile::replace and TempFile::placeNew do.
    [[nodiscard]] bool replace(const std::filesystem::path& dest, TempFile::Mode mode) {
        if (!m_temp) return noTemp();
        return m_temp->replace(dest, mode);
    }
    [[nodiscard]] bool placeNew(const std::filesystem::path& dest) {
        if (!m_temp) return noTemp();
        return m_temp->placeNew(dest);
    }
    // Removes the file now (a file under its name: unless it was kept).
    void discard();

private:
    static bool noTemp();  // false, errno EBADF

    // The private file, when this is one (held apart: most entries never need one, and a run
    // keeps one EntryFile per entry).
    std::unique_ptr<TempFile> m_temp;
    // A file made under its name: the folder, the name, and the file's identity.
    int m_dirFd = -1;
    std::string m_name;
    files::Fd m_fd;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

}  // namespace pakscope::extract
