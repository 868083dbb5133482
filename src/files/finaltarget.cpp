/*
 * Follows a chain of symbolic links one name at a time and returns the first name that is not a
 * link or cannot be looked at.
 */
#include "finaltarget.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace pakscope::files {

std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        // After 40 links followed, a name that is still a link ends the search.
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return std::nullopt;
        }
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) {
            errno = ec.value();
            return std::nullopt;
        }
        // An absolute link replaces the whole path; operator/ does exactly that.
        at = at.parent_path() / next;
    }
}

}  // namespace pakscope::files
