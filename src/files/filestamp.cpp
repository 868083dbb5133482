/*
 * Turns what stat reports for an open descriptor or for a path into the same stamp, so the two can
 * be compared.
 */
#include "filestamp.h"

#include <sys/stat.h>

namespace pakscope::files {
namespace {
FileStamp fromStat(const struct stat& st) {
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec)};
}
}  // namespace

std::optional<FileStamp> StampOf(int fd) {
    struct stat st {};
    // A negative descriptor returns early, leaving errno as it was.
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return fromStat(st);
}

std::optional<FileStamp> StampAt(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return fromStat(st);
}

}  // namespace pakscope::files
