/*
 * Picks, opens and tidies the folder that holds the window link's sockets. The runtime or
 * temporary folder is tried first and the user's cache folder second, and either must pass
 * OpenPrivateFolder: a real directory, owned by the given user, with mode 0700. Socket names carry
 * the process id of their maker, which is how RemoveStaleSockets finds the ones left behind.
 * Failures come back as a status or a text, not as exceptions of this code's own.
 */
#include "privatefolder.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::winlink {
namespace {

OpenedFolder failure(OpenedFolder::Status status, const std::filesystem::path& folder,
                     const std::string& why) {
    OpenedFolder out;
    out.status = status;
    out.detail = folder.string() + ": " + why;
    return out;
}

}  // namespace

// An unset, empty or relative runtime directory is passed over. User 1000 with a tmpBase of /tmp
// then gets /tmp/pakscope-1000; the number keeps users apart in a shared folder.
std::filesystem::path PrivateFolderPath(const char* xdgRuntimeDir, uid_t user,
                                        const std::filesystem::path& tmpBase) {
    if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/')
        return std::filesystem::path(xdgRuntimeDir) / "pakscope";
    return tmpBase / ("pakscope-" + std::to_string(user));
}

FolderPlaces FolderPlaces::FromEnvironment() {
    // getenv gives null for an unset variable, which a std::string must not be built from; unset
    // and empty become the same here.
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    FolderPlaces places;
    places.runtimeDir = variable("XDG_RUNTIME_DIR");
    places.cacheHome = variable("XDG_CACHE_HOME");
    places.home = variable("HOME");
    places.user = ::getuid();
    return places;
}

// Relative values are skipped as if unset. An empty path means there is no cache folder to fall
// back on.
std::filesystem::path CacheFolderPath(const FolderPlaces& places) {
    if (places.cacheHome.starts_with('/'))
        return std::filesystem::path(places.cacheHome) / "pakscope" / "sockets";
    if (places.home.starts_with('/'))
        return std::filesystem::path(places.home) / ".cache" / "pakscope" / "sockets";
    return {};
}

// With create set, the result is a folder that was opened successfully, or an empty path with the
// reasons in the last field. The middle field tells that the fallback was taken.
FolderChoice ChoosePrivateFolder(const FolderPlaces& places, bool create) {
    const std::filesystem::path first =
        PrivateFolderPath(places.runtimeDir.c_str(), places.user, places.tmpBase);
    const OpenedFolder opened = OpenPrivateFolder(first, create, places.user);
    if (opened.ready()) return {first, {}, {}};
    const std::filesystem::path cache = CacheFolderPath(places);
    if (!create) {
        // Without create nothing is made and no error is given. If neither folder is ready the
        // first is still returned, so the caller gets a path that may not exist.
        const bool cacheReady =
            !cache.empty() && OpenPrivateFolder(cache, false, places.user).ready();
        return {cacheReady ? cache : first, {}, {}};
    }
    if (cache.empty())
        return {{}, {}, opened.detail + "; and no cache folder to use instead (HOME is not set)"};
    // The folders above the cache folder are the user's own; only the last one must be private.
    std::error_code ignored;
    // A failure here shows up in the next call, which makes just the last folder and reports when
    // its parent is missing.
    std::filesystem::create_directories(cache.parent_path(), ignored);
    const OpenedFolder fallback = OpenPrivateFolder(cache, true, places.user);
    if (!fallback.ready()) return {{}, {}, opened.detail + "; and " + fallback.detail};
    return {cache, opened.detail + "; using " + cache.string() + " instead", {}};
}

std::filesystem::path PrivateFolderPath() {
    return ChoosePrivateFolder(FolderPlaces::FromEnvironment(), false).folder;
}

OpenedFolder OpenPrivateFolder(const std::filesystem::path& folder, bool create, uid_t owner) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. The later checks use the
    // open descriptor, so they concern the very folder that was opened, even if the path is
    // changed meanwhile.
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd fd(::open(folder.c_str(), kFlags));
    bool made = false;
    if (!fd.valid() && errno == ENOENT) {
        if (!create) return failure(OpenedFolder::Status::Missing, folder, "does not exist");
        // Another process may make the folder between the open and this call. EEXIST is therefore
        // no failure, but made stays false and the folder is judged like any found one.
        made = ::mkdir(folder.c_str(), 0700) == 0;
        if (!made && errno != EEXIST)
            return failure(OpenedFolder::Status::Failed, folder,
                           std::string("cannot create: ") + std::strerror(errno));
        fd = UniqueFd(::open(folder.c_str(), kFlags));
    }
    if (!fd.valid()) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            return failure(OpenedFolder::Status::NotSafe, folder,
                           "is not a folder of its own (a symbolic link or a file)");
        return failure(OpenedFolder::Status::Failed, folder, std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failure(OpenedFolder::Status::Failed, folder, std::strerror(errno));
    if (info.st_uid != owner)
        return failure(OpenedFolder::Status::NotSafe, folder, "belongs to another user");
    // A folder made just now may have lost bits to the umask; one found open to others may
    // hold what they put there, and is not used.
    if (made && (info.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        return failure(OpenedFolder::Status::Failed, folder,
                       std::string("cannot be made private: ") + std::strerror(errno));
    if (!made && (info.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
        return failure(OpenedFolder::Status::NotSafe, folder,
                       std::string("has mode ") + mode + ", not 0700");
    }
    OpenedFolder out;
    out.status = OpenedFolder::Status::Ready;
    out.fd = std::move(fd);
    return out;
}

std::string SocketName(pid_t pid, unsigned serial) {
    return "w-" + std::to_string(pid) + "-" + std::to_string(serial);
}

// Returns 0 for a name of another form. "w-123-4" gives 123; "w-1-2" is the shortest form, hence
// the 5. What follows the second dash is not checked.
pid_t SocketNamePid(std::string_view name) {
    if (name.size() < 5 || name.substr(0, 2) != "w-") return 0;
    const char* first = name.data() + 2;
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end == first || end == last || *end != '-' || pid <= 0) return 0;
    return pid;
}

// A socket goes only when several signs agree: its name has a process id, it is a socket of this
// owner, the process is gone and nobody accepts connections. In doubt it stays. Returns how many
// were removed.
int RemoveStaleSockets(const std::filesystem::path& folder, uid_t owner) {
    OpenedFolder opened = OpenPrivateFolder(folder, false, owner);
    if (!opened.ready()) return 0;
    DIR* dir = ::fdopendir(opened.fd.get());
    if (dir == nullptr) return 0;
    // The stream owns the descriptor only once fdopendir has succeeded. Releasing it earlier would
    // leak it on failure, and not releasing it would close it twice.
    static_cast<void>(opened.fd.release());  // closedir closes it
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = SocketNamePid(entry->d_name);
        if (pid == 0 || pid == ::getpid()) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISSOCK(info.st_mode) || info.st_uid != owner) continue;
        // Signal 0 sends nothing and only tests whether the process exists. EPERM means it exists
        // under another user, so only ESRCH counts as gone.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        if (ConnectUnix(folder / entry->d_name).error != ECONNREFUSED) continue;
        // Removed relative to the open folder, so the name is looked up in the directory that was
        // checked.
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace pakscope::winlink
