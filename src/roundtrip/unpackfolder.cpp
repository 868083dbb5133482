#include "unpackfolder.h"

#include "files/foldertrust.h"
#include "files/lockedfolder.h"
#include "manifest.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

UnpackFolder::Opened refused(UnpackFolder::Status status, std::string error) {
    UnpackFolder::Opened out;
    out.status = status;
    out.error = std::move(error);
    return out;
}

// True when the open folder holds no name but "." and "..".
bool isEmpty(int folder) {
    const int copy = ::dup(folder);
    if (copy < 0) return false;
    DIR* d = ::fdopendir(copy);
    if (d == nullptr) {
        ::close(copy);
        return false;
    }
    ::rewinddir(d);  // the copy shares its place with `folder`, which may have been read before
    bool empty = true;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    return empty;
}

// Why DIR could not be opened as a folder (errno from the open).
UnpackFolder::Opened whyNotOpened(const fs::path& dir) {
    if (errno == ENOTDIR)
        return refused(UnpackFolder::Status::NotEmpty,
                       dir.string() + " exists and is not an empty folder");
    if (errno == ELOOP)
        return refused(UnpackFolder::Status::Refused, dir.string() + " is a symbolic link");
    return refused(UnpackFolder::Status::Failed,
                   "cannot open " + dir.string() + ": " + std::strerror(errno));
}

// DIR's fault when it is not the user's own closed folder, or not empty.
std::optional<UnpackFolder::Opened> judge(const fs::path& dir, int folder) {
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return refused(UnpackFolder::Status::Failed,
                       "cannot open " + dir.string() + ": " + std::strerror(errno));
    if (const files::FolderTrust trust = files::JudgeFolder(st, ::geteuid());
        trust != files::FolderTrust::Safe)
        return refused(UnpackFolder::Status::Refused,
                       dir.string() + " " + files::DescribeTrust(trust) +
                           ": unpack makes its files only in a folder of "
                           "your own that others cannot write into");
    if (!isEmpty(folder))
        return refused(UnpackFolder::Status::NotEmpty,
                       dir.string() + " exists and is not an empty folder");
    return std::nullopt;
}

// Makes a folder that must be new in `parent` and opens it; not ok() (errno set) otherwise.
files::Fd makeFolderAt(int parent, const char* name) {
    if (::mkdirat(parent, name, 0777) != 0) return {};
    return files::Fd(::openat(parent, name, kFolderFlags));
}

// A hidden folder beside DIR that a run unpacks into before it takes DIR's name.
constexpr std::string_view kStagingMark = ".pakscope-unpack-";

bool isStaging(std::string_view name) {
    return name.starts_with('.') && name.find(kStagingMark) != std::string_view::npos;
}

}  // namespace

UnpackFolder::Opened UnpackFolder::open(const fs::path& dir) {
    std::unique_ptr<UnpackFolder> folder(new UnpackFolder);
    folder->m_dir = dir;
    fs::path path = dir;
    while (!path.has_filename() && path.has_relative_path())  // "DIR/" is DIR
        path = path.parent_path();
    const std::string leaf = path.filename().string();
    struct stat st {};
    if (leaf.empty() || leaf == "." || leaf == "..") {
        // A path that ends in no name of its own: the folder exists, or nothing does. It is
        // written in place.
        folder->m_top = files::Fd(::open(path.c_str(), kFolderFlags));
    } else {
        const fs::path above = path.has_parent_path() ? path.parent_path() : fs::path(".");
        std::error_code ec;
        for (fs::path p = above; !p.empty() && !fs::exists(fs::symlink_status(p, ec));) {
            folder->m_madeAbove.push_back(p);
            fs::path parent = p.parent_path();
            if (parent == p) break;
            p = std::move(parent);
        }
        fs::create_directories(above, ec);
        if (ec)
            return refused(Status::Failed, "cannot create " + above.string() + ": " + ec.message());
        files::Fd parent(::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!parent.ok())
            return refused(Status::Failed,
                           "cannot open " + above.string() + ": " + std::strerror(errno));
        // What killed runs left here goes first: hidden folders of this user's no run holds.
        (void)files::RemoveLeftFolders(parent.get(), isStaging, std::chrono::seconds(0));

        struct stat parentStat {};
        const bool exists = ::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT)
            return refused(Status::Failed,
                           "cannot create " + dir.string() + ": " + std::strerror(errno));
        if (exists && S_ISLNK(st.st_mode))
            return refused(Status::Refused, dir.string() + " is a symbolic link");
        if (exists) {
            folder->m_top = files::Fd(::openat(parent.get(), leaf.c_str(), kFolderFlags));
            if (!folder->m_top.ok()) return whyNotOpened(dir);
            if (auto fault = judge(dir, folder->m_top.get())) return std::move(*fault);
        }
        // DIR on a file system of its own (a mount point) cannot take another folder's place.
        const bool mountPoint = exists && ::fstat(parent.get(), &parentStat) == 0 &&
                                ::fstat(folder->m_top.get(), &st) == 0 &&
                                parentStat.st_dev != st.st_dev;
        std::optional<files::LockedFolder> staging;
        if (!mountPoint)
            staging = files::MakeLockedFolder(
                parent.get(), "." + leaf.substr(0, 64) + std::string(kStagingMark), 0777);
        if (staging) {
            // An existing DIR keeps its permissions: the folder that takes its place gets them.
            if (exists) (void)::fchmod(staging->fd.get(), st.st_mode & 07777);
            folder->m_top = std::move(staging->fd);
            folder->m_staging = std::move(staging->name);
            folder->m_parent = std::move(parent);
            folder->m_leaf = leaf;
            folder->m_replaces = exists;
        } else if (!exists) {
            return refused(Status::Failed,
                           "cannot create " + dir.string() + ": " + std::strerror(errno));
        }
        // else: no hidden folder can be made beside DIR (a parent closed to writes, a mount
        // point): the empty DIR is written in place.
    }
    if (!folder->m_top.ok()) return whyNotOpened(dir);
    if (auto fault = judge(dir, folder->m_top.get())) return std::move(*fault);
    Opened out;
    out.status = Status::Ready;
    out.folder = std::move(folder);
    return out;
}

UnpackFolder::~UnpackFolder() {
    if (!m_kept) {
        if (!m_staging.empty()) {
            (void)files::RemoveTreeAt(m_parent.get(), m_staging);
        } else {
            for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
                ::unlinkat(fdOf(it->first), it->second.c_str(), 0);
            if (m_files.ok())
                ::unlinkat(m_top.get(), std::string(kFilesFolder).c_str(), AT_REMOVEDIR);
            if (m_stored.ok())
                ::unlinkat(m_top.get(), std::string(kStoredFolder).c_str(), AT_REMOVEDIR);
        }
    }
    if (m_kept) return;
    std::error_code ec;
    for (const fs::path& p : m_madeAbove)
        fs::remove(p, ec);  // only while empty
}

bool UnpackFolder::commit(std::string& error) {
    // The name must still be the folder the run wrote into (in a parent others may write into,
    // another folder could have been put in its place).
    struct stat made {
    }, named{};
    if (!m_staging.empty() &&
        (::fstat(m_top.get(), &made) != 0 ||
         ::fstatat(m_parent.get(), m_staging.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
         made.st_dev != named.st_dev || made.st_ino != named.st_ino)) {
        error = "cannot give " + m_dir.string() + " its name: the folder " + m_staging +
                " it was unpacked into was moved";
        return false;
    }
    if (!m_staging.empty() && ::renameat2(m_parent.get(), m_staging.c_str(), m_parent.get(),
                                          m_leaf.c_str(), m_replaces ? 0 : RENAME_NOREPLACE) != 0) {
        error = "cannot give " + m_dir.string() + " its name (from " + m_staging +
                "): " + std::strerror(errno);
        return false;
    }
    m_kept = true;
    return true;
}

bool UnpackFolder::makeFolders() {
    m_files = makeFolderAt(m_top.get(), std::string(kFilesFolder).c_str());
    if (!m_files.ok()) return false;
    m_stored = makeFolderAt(m_top.get(), std::string(kStoredFolder).c_str());
    return m_stored.ok();
}

int UnpackFolder::fdOf(Place place) const {
    switch (place) {
    case Place::Files:
        return m_files.get();
    case Place::Stored:
        return m_stored.get();
    case Place::Top:
        break;
    }
    return m_top.get();
}

files::Fd UnpackFolder::create(Place place, const std::string& name) {
    files::Fd fd(::openat(fdOf(place), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.ok()) {
        const std::lock_guard lock(m_madeLock);
        m_made.emplace_back(place, name);
    }
    return fd;
}

files::Fd UnpackFolder::openMade(Place place, const std::string& name) const {
    return files::Fd(::openat(fdOf(place), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

void UnpackFolder::remove(Place place, const std::string& name) {
    const std::lock_guard lock(m_madeLock);
    for (auto it = m_made.begin(); it != m_made.end(); ++it) {
        if (it->first == place && it->second == name) {
            ::unlinkat(fdOf(place), name.c_str(), 0);
            m_made.erase(it);
            return;
        }
    }
}

fs::path UnpackFolder::pathOf(Place place, const std::string& name) const {
    switch (place) {
    case Place::Files:
        return m_dir / kFilesFolder / name;
    case Place::Stored:
        return m_dir / kStoredFolder / name;
    case Place::Top:
        break;
    }
    return m_dir / name;
}

}  // namespace pakscope::roundtrip
