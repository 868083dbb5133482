#include "targetdir.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pakscope::extract {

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
    struct stat st {};
    if (::stat(abs.c_str(), &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return std::nullopt;
    }
    return TargetDir(abs);
}

Occupant TargetDir::occupant(const std::string& name) const {
    struct stat st {};
    if (::lstat((m_path / name).c_str(), &st) != 0) return Occupant::Nothing;
    return S_ISDIR(st.st_mode) ? Occupant::Folder : Occupant::Other;
}

TempFile TargetDir::makeTemp() const {
    return TempFile::create(m_path);
}

}  // namespace pakscope::extract
