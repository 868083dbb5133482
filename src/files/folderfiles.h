#pragma once
// Files inside a folder, opened relative to a descriptor of it: the folder is opened once, each
// folder on the way down is opened with O_DIRECTORY | O_NOFOLLOW from the one above, and the
// file itself with O_NOFOLLOW, so no symbolic link is followed anywhere below the folder and a
// name swapped for a link between a check and the open is refused rather than followed. The
// opened file must be a regular file on the folder's device; it is then read only through its
// descriptor, so what was checked is what is read.
//
//   const FolderFiles dir("unpacked");
//   const FolderFiles::Opened f = dir.open("files/a.txt");
//   if (f.refusal == FolderFiles::Refusal::None) f.file->readAt(...);

#include "regularfile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pakscope::files {

class FolderFiles {
public:
    // Opens the folder (following a link that names it: the folder is the caller's choice).
    explicit FolderFiles(const std::filesystem::path& dir);

    [[nodiscard]] bool ok() const { return m_fd.ok(); }
    [[nodiscard]] int fd() const { return m_fd.get(); }

    enum class Refusal {
        None,
        Link,         // a component is a symbolic link
        OtherDevice,  // the file lies on another file system (a mount inside the folder)
        NotRegular,   // a folder, named pipe, device or socket
        Missing,      // no such file, or a component that is no folder
        CannotOpen,   // any other failure; `error` holds the errno
    };
    struct Opened {
        Refusal refusal = Refusal::CannotOpen;
        int error = 0;
        std::shared_ptr<const RegularFile> file;  // when refusal is None
    };
    // Opens `relative` (no "..", not absolute: the caller has refused those) below the folder.
    [[nodiscard]] Opened open(const std::filesystem::path& relative) const;

private:
    Fd m_fd;
    dev_t m_device = 0;
};

}  // namespace pakscope::files
