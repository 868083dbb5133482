/*
 * Walks a relative path one component at a time, holding a descriptor of the folder reached so
 * far, and hands out the file only after checking its kind and device. Each failure becomes a
 * refusal with a reason, worked out from errno and a second look at the name.
 */
#include "folderfiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace pakscope::files {
namespace {

FolderFiles::Opened refused(FolderFiles::Refusal refusal, int error = 0) {
    FolderFiles::Opened out;
    out.refusal = refusal;
    out.error = error;
    return out;
}

// Why an open with O_NOFOLLOW of `name` in `at` failed: a link in its place is told as one.
FolderFiles::Opened whyNotOpened(int at, const char* name, int error) {
    struct stat st {};
    // A folder opened with O_DIRECTORY may report a link as ENOTDIR, so the name itself is looked
    // at before ENOTDIR is taken as missing.
    if (error == ELOOP ||
        (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)))
        return refused(FolderFiles::Refusal::Link, error);
    if (error == ENOENT || error == ENOTDIR) return refused(FolderFiles::Refusal::Missing, error);
    return refused(FolderFiles::Refusal::CannotOpen, error);
}

}  // namespace

FolderFiles::FolderFiles(const std::filesystem::path& dir)
    : m_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    AllowManyOpenFiles();
    struct stat st {};
    // Without a device to compare against, the descriptor is dropped, and open then refuses with
    // EBADF.
    if (m_fd.ok() && ::fstat(m_fd.get(), &st) == 0)
        m_device = st.st_dev;
    else
        m_fd.reset();
}

FolderFiles::Opened FolderFiles::open(const std::filesystem::path& relative) const {
    if (!m_fd.ok()) return refused(Refusal::CannotOpen, EBADF);
    std::vector<std::string> parts;
    // "./a//b/" gives the parts "a" and "b"; "." gives none and is refused as the folder itself.
    for (const std::filesystem::path& part : relative)
        if (!part.empty() && part != ".") parts.push_back(part.string());
    if (parts.empty()) return refused(Refusal::NotRegular);
    Fd below;  // the folder reached so far, when below the top
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        const int at = below.ok() ? below.get() : m_fd.get();
        Fd next(::openat(at, parts[k].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.ok()) return whyNotOpened(at, parts[k].c_str(), errno);
        // The assignment closes the folder above, so at most one folder below the top stays open.
        below = std::move(next);
    }
    const int at = below.ok() ? below.get() : m_fd.get();
    // O_NONBLOCK keeps a named pipe without a writer from stalling the open before its kind can be
    // checked.
    Fd fd(::openat(at, parts.back().c_str(),
                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) return whyNotOpened(at, parts.back().c_str(), errno);
    auto file = std::make_shared<RegularFile>(std::move(fd));
    if (file->problem() == RegularFile::Problem::NotRegular) return refused(Refusal::NotRegular);
    if (!file->ok()) return refused(Refusal::CannotOpen, file->errorNumber());
    if (file->device() != m_device) return refused(Refusal::OtherDevice);
    Opened out;
    out.refusal = Refusal::None;
    out.file = std::move(file);
    return out;
}

}  // namespace pakscope::files
