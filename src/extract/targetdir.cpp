#include "targetdir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace pakscope::extract {
namespace {

// File systems that tell names apart byte by byte. Those of them that can fold case do so only
// in folders marked for it, and a marked folder passes its mark on to the folders made in it.
bool ComparesNamesExactly(int dirFd) {
    struct statfs fs {};
    if (::fstatfs(dirFd, &fs) != 0) return false;
    switch (fs.f_type) {
    case BTRFS_SUPER_MAGIC:
        return true;
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 as well
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: {
        int flags = 0;
        return ::ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) == 0;
    }
    default:
        return false;
    }
}

}  // namespace

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::optional<TargetDir> TargetDir::open(const std::filesystem::path& folder, int& error) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(folder, ec);
    if (ec || folder.empty()) {
        error = ENOTDIR;
        return std::nullopt;
    }
    // Read access lets the folder's flags be asked; a folder that may only be searched and
    // written to still takes files, the private-file way.
    bool readable = true;
    files::Fd fd(::open(abs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok() && errno == EACCES) {
        readable = false;
        fd = files::Fd(::open(abs.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!fd.ok()) {
        error = errno;  // ENOTDIR: not a folder
        return std::nullopt;
    }
    const bool exact = readable && ComparesNamesExactly(fd.get());
    return TargetDir(std::move(abs), std::move(fd), exact);
}

Occupant TargetDir::occupant(const std::string& name) const {
    struct stat st {};
    if (::lstat((m_path / name).c_str(), &st) != 0) return Occupant::Nothing;
    return S_ISDIR(st.st_mode) ? Occupant::Folder : Occupant::Other;
}

EntryFile TargetDir::makeTemp() const {
    return EntryFile(TempFile::create(m_path));
}

}  // namespace pakscope::extract
