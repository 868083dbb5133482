#include "staletemp.h"

#include "fd.h"
#include "tempfile.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pakscope::files {
namespace {

using FileId = std::pair<dev_t, ino_t>;

// ".pakscope-" and six letters or digits, as TempFile names its files.
bool isHiddenTempName(std::string_view name) {
    if (name.size() != kHiddenPrefix.size() + 6 || !name.starts_with(kHiddenPrefix)) return false;
    return std::all_of(name.begin() + std::ptrdiff_t(kHiddenPrefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Calls `each(dirFd, name)` for every name in the folder open as `dirFd` but "." and "..";
// false when it cannot be listed.
template <class Each> bool forEachName(int dirFd, Each each) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") each(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
    return true;
}

// Every file some process holds open that this user may look at; false when /proc cannot be
// read at all.
bool heldFiles(std::set<FileId>& held) {
    const Fd proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc.ok()) return false;
    return forEachName(proc.get(), [&](int procFd, const char* pid) {
        if (!std::isdigit(static_cast<unsigned char>(pid[0]))) return;
        const Fd fds(::openat(procFd, (std::string(pid) + "/fd").c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fds.ok()) return;  // gone meanwhile, or another user's process
        (void)forEachName(fds.get(), [&](int fdsFd, const char* fd) {
            struct stat st {};
            if (::fstatat(fdsFd, fd, &st, 0) == 0) held.insert({st.st_dev, st.st_ino});
        });
    });
}

}  // namespace

std::size_t RemoveStaleTempFiles(const std::filesystem::path& folder) {
    const Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.ok()) return 0;
    const std::time_t cutoff = std::time(nullptr) - kStaleAge.count();
    struct Candidate {
        std::string name;
        FileId id;
    };
    std::vector<Candidate> candidates;
    (void)forEachName(dir.get(), [&](int dirFd, const char* name) {
        if (!isHiddenTempName(name)) return;
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_mtime > cutoff) return;
        candidates.push_back({name, {st.st_dev, st.st_ino}});
    });
    if (candidates.empty()) return 0;
    std::set<FileId> held;
    if (!heldFiles(held)) return 0;
    std::size_t removed = 0;
    for (const Candidate& c : candidates) {
        if (held.count(c.id) != 0) continue;
        // Still the very file looked at a moment ago.
        struct stat st {};
        if (::fstatat(dir.get(), c.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            FileId{st.st_dev, st.st_ino} == c.id && ::unlinkat(dir.get(), c.name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace pakscope::files
