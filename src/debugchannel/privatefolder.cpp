#include "privatefolder.h"

#include <cerrno>
#include <charconv>
#include <csignal>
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

std::filesystem::path PrivateFolderPath(const char* xdgRuntimeDir, uid_t user) {
    if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/')
        return std::filesystem::path(xdgRuntimeDir) / "pakscope";
    return "/tmp/pakscope-" + std::to_string(user);
}

std::filesystem::path PrivateFolderPath() {
    return PrivateFolderPath(std::getenv("XDG_RUNTIME_DIR"), ::getuid());
}

OpenedFolder OpenPrivateFolder(const std::filesystem::path& folder, bool create, uid_t owner) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd fd(::open(folder.c_str(), kFlags));
    if (!fd.valid() && errno == ENOENT) {
        if (!create) return failure(OpenedFolder::Status::Missing, folder, "does not exist");
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return failure(OpenedFolder::Status::Failed, folder,
                           std::string("cannot create: ") + std::strerror(errno));
        fd = UniqueFd(::open(folder.c_str(), kFlags));
    }
    if (!fd.valid()) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            return failure(OpenedFolder::Status::NotSafe, folder,
                           "is not a folder (a symbolic link or a file)");
        return failure(OpenedFolder::Status::Failed, folder, std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failure(OpenedFolder::Status::Failed, folder, std::strerror(errno));
    if (info.st_uid != owner)
        return failure(OpenedFolder::Status::NotSafe, folder, "belongs to another user");
    if ((info.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        return failure(OpenedFolder::Status::NotSafe, folder,
                       std::string("cannot be made private: ") + std::strerror(errno));
    OpenedFolder out;
    out.status = OpenedFolder::Status::Ready;
    out.fd = std::move(fd);
    return out;
}

std::string SocketName(pid_t pid, unsigned serial) {
    return "w-" + std::to_string(pid) + "-" + std::to_string(serial);
}

pid_t SocketNamePid(std::string_view name) {
    if (name.size() < 5 || name.substr(0, 2) != "w-") return 0;
    const char* first = name.data() + 2;
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end == first || end == last || *end != '-' || pid <= 0) return 0;
    return pid;
}

int RemoveStaleSockets(const std::filesystem::path& folder, uid_t owner) {
    OpenedFolder opened = OpenPrivateFolder(folder, false, owner);
    if (!opened.ready()) return 0;
    DIR* dir = ::fdopendir(opened.fd.get());
    if (dir == nullptr) return 0;
    static_cast<void>(opened.fd.release());  // closedir closes it
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = SocketNamePid(entry->d_name);
        if (pid == 0 || pid == ::getpid()) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISSOCK(info.st_mode) || info.st_uid != owner) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        if (ConnectUnix(folder / entry->d_name).error != ECONNREFUSED) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace pakscope::winlink
