/*
 * Makes randomly named folders held under an exclusive flock, and clears away those whose lock
 * nobody holds any more. The lock lives as long as the descriptor in LockedFolder, so a folder in
 * use is passed over by the clean-up. Removal works relative to descriptors and does not follow
 * links.
 */
#include "lockedfolder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pakscope::files {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folders nest no deeper than this in a run's folder; deeper ones are left.
constexpr int kMostDepth = 16;

std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so a copy is handed over and the caller's stays
    // open.
    const int copy = ::dup(folder);
    if (copy < 0) return names;
    DIR* d = ::fdopendir(copy);
    if (d == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(d);  // the copy shares its place with the caller's descriptor, read before
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(d);
    return names;
}

// Empties the folder depth first, then removes it. A failure inside does not stop the rest from
// being tried, but the result is false.
bool removeTree(int parent, const std::string& name, int depth) {
    if (depth > kMostDepth) return false;
    const Fd folder(::openat(parent, name.c_str(), kFolderFlags));
    if (!folder.ok()) return false;
    bool all = true;
    for (const std::string& inside : namesIn(folder.get())) {
        struct stat st {};
        // Looking at the name without following it makes a link to a folder count as a plain name:
        // the link is unlinked and its target left alone.
        if (::fstatat(folder.get(), inside.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode))
            all = removeTree(folder.get(), inside, depth + 1) && all;
        else
            all = ::unlinkat(folder.get(), inside.c_str(), 0) == 0 && all;
    }
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 && all;
}

}  // namespace

std::optional<LockedFolder> MakeLockedFolder(int parent, std::string_view prefix, unsigned mode) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        for (int k = 0; k < 6; ++k)
            name += kLetters[random() % (sizeof kLetters - 1)];
        if (::mkdirat(parent, name.c_str(), mode) != 0) {
            // Only a taken name is worth another try; other errors go back to the caller in errno.
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        Fd fd(::openat(parent, name.c_str(), kFolderFlags));
        if (!fd.ok()) return std::nullopt;
        // A clean-up may have taken the new folder's lock first and removed it: then it has no
        // links left, and another name is tried.
        struct stat st {};
        // The lock comes before the link count: once it is held, a clean-up that respects the lock
        // can no longer remove the folder.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &st) == 0 &&
            st.st_nlink > 0)
            return LockedFolder{std::move(fd), std::move(name)};
    }
    errno = EEXIST;
    return std::nullopt;
}

std::size_t RemoveLeftFolders(int parent, const std::function<bool(std::string_view)>& isOurs,
                              std::chrono::seconds minAge) {
    std::size_t removed = 0;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    for (const std::string& name : namesIn(parent)) {
        if (!isOurs(name)) continue;
        struct stat st {};
        // With minAge 60, a folder modified 59 seconds ago is left and one of 60 seconds is
        // considered.
        if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < minAge.count())
            continue;
        const Fd folder(::openat(parent, name.c_str(), kFolderFlags));
        struct stat opened {};
        // Comparing inode and device shows that the folder opened is the one whose owner and age
        // were checked. The lock then stays held until the end of this round, across the removal.
        if (!folder.ok() || ::fstat(folder.get(), &opened) != 0 || opened.st_ino != st.st_ino ||
            opened.st_dev != st.st_dev || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Adds 1 only when the whole tree went; a partly emptied folder is not counted.
        removed += removeTree(parent, name, 0);
    }
    return removed;
}

bool RemoveTreeAt(int parent, const std::string& name) {
    return removeTree(parent, name, 0);
}

}  // namespace pakscope::files
