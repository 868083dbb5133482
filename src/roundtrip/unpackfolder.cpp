#include "unpackfolder.h"

#include "files/foldertrust.h"
#include "manifest.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

// Makes a folder that must be new in `parent` and opens it; not ok() (errno set) otherwise.
files::Fd makeFolderAt(int parent, const char* name) {
    if (::mkdirat(parent, name, 0777) != 0) return {};
    return files::Fd(::openat(parent, name, kFolderFlags));
}

}  // namespace

UnpackFolder::Opened UnpackFolder::open(const fs::path& dir) {
    std::unique_ptr<UnpackFolder> folder(new UnpackFolder);
    folder->m_dir = dir;
    fs::path path = dir;
    while (!path.has_filename() && path.has_relative_path())  // "DIR/" is DIR
        path = path.parent_path();
    const std::string leaf = path.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") {
        // A path that ends in no name of its own: the folder exists, or nothing does.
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
        struct stat st {};
        if (::mkdirat(parent.get(), leaf.c_str(), 0777) == 0) {
            folder->m_parent = std::move(parent);
            folder->m_leaf = leaf;
        } else if (errno != EEXIST) {
            return refused(Status::Failed,
                           "cannot create " + dir.string() + ": " + std::strerror(errno));
        } else if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISLNK(st.st_mode)) {
            return refused(Status::Refused, dir.string() + " is a symbolic link");
        }
        const int at = folder->m_parent.ok() ? folder->m_parent.get() : parent.get();
        folder->m_top = files::Fd(::openat(at, leaf.c_str(), kFolderFlags));
    }
    if (!folder->m_top.ok()) {
        if (errno == ENOTDIR)
            return refused(Status::NotEmpty, dir.string() + " exists and is not an empty folder");
        if (errno == ELOOP) return refused(Status::Refused, dir.string() + " is a symbolic link");
        return refused(Status::Failed, "cannot open " + dir.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(folder->m_top.get(), &st) != 0)
        return refused(Status::Failed, "cannot open " + dir.string() + ": " + std::strerror(errno));
    if (const files::FolderTrust trust = files::JudgeFolder(st, ::geteuid());
        trust != files::FolderTrust::Safe)
        return refused(Status::Refused, dir.string() + " " + files::DescribeTrust(trust) +
                                            ": unpack makes its files only in a folder of "
                                            "your own that others cannot write into");
    if (!isEmpty(folder->m_top.get()))
        return refused(Status::NotEmpty, dir.string() + " exists and is not an empty folder");
    Opened out;
    out.status = Status::Ready;
    out.folder = std::move(folder);
    return out;
}

UnpackFolder::~UnpackFolder() {
    if (m_kept) return;
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
        ::unlinkat(fdOf(it->first), it->second.c_str(), 0);
    if (m_files.ok()) ::unlinkat(m_top.get(), std::string(kFilesFolder).c_str(), AT_REMOVEDIR);
    if (m_stored.ok()) ::unlinkat(m_top.get(), std::string(kStoredFolder).c_str(), AT_REMOVEDIR);
    if (m_parent.ok()) ::unlinkat(m_parent.get(), m_leaf.c_str(), AT_REMOVEDIR);
    std::error_code ec;
    for (const fs::path& p : m_madeAbove)
        fs::remove(p, ec);  // only while empty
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
