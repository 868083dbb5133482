#pragma once
// The private per-user folder that holds the window sockets:
// $XDG_RUNTIME_DIR/pakscope when that variable names an absolute folder, else
// /tmp/pakscope-<uid>. It must be a real folder (not a symbolic link) owned by the user with
// mode 0700; one this program makes is made so. In /tmp another user can take the name first
// (a folder of theirs, a link, a folder left open), so a folder that fails the check is not
// used: the private folder is then $XDG_CACHE_HOME/pakscope/sockets (or
// ~/.cache/pakscope/sockets), checked the same way. A program that publishes windows listens
// on a socket "w-<pid>-<n>" there.

#include "sockets.h"

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace pakscope::winlink {

// The first choice: under the runtime folder when it is absolute, else under tmpBase.
[[nodiscard]] std::filesystem::path
PrivateFolderPath(const char* xdgRuntimeDir, uid_t user,
                  const std::filesystem::path& tmpBase = "/tmp");

// What the choice of the folder depends on; FromEnvironment() reads this process's.
struct FolderPlaces {
    std::string runtimeDir;  // XDG_RUNTIME_DIR
    std::string cacheHome;   // XDG_CACHE_HOME
    std::string home;        // HOME
    std::filesystem::path tmpBase = "/tmp";
    uid_t user = 0;
    [[nodiscard]] static FolderPlaces FromEnvironment();
};

// The folder under the user's own cache area, or empty when neither XDG_CACHE_HOME nor HOME
// names an absolute folder.
[[nodiscard]] std::filesystem::path CacheFolderPath(const FolderPlaces& places);

struct FolderChoice {
    std::filesystem::path folder;  // empty when there is none to use (see error)
    std::string note;              // why the first choice was passed over, for a message
    std::string error;             // why no folder can be used
};

// The one rule senders and the viewer share. The viewer (create set) takes the first choice,
// made when missing, and the cache folder (made when missing) when the first fails its check.
// A sender makes nothing: it takes the first choice when it passes the check, else the cache
// folder when that one does, else the first choice (where nobody listens yet).
[[nodiscard]] FolderChoice ChoosePrivateFolder(const FolderPlaces& places, bool create);
// The folder senders look in, for this process's environment and user.
[[nodiscard]] std::filesystem::path PrivateFolderPath();

struct OpenedFolder {
    enum class Status { Ready, Missing, NotSafe, Failed };
    Status status = Status::Failed;
    UniqueFd fd;         // the folder, open for reading its entries, when Ready
    std::string detail;  // why it is not Ready, for messages
    [[nodiscard]] bool ready() const { return status == Status::Ready; }
};

// Opens the folder after checking it: a folder, not a link, owned by `owner`, mode 0700.
// Creates it (mode 0700) first when `create` is set and it does not exist.
[[nodiscard]] OpenedFolder OpenPrivateFolder(const std::filesystem::path& folder, bool create,
                                             uid_t owner);

// The socket name for a publishing program, and the pid in such a name (0 if it is none).
[[nodiscard]] std::string SocketName(pid_t pid, unsigned serial);
[[nodiscard]] pid_t SocketNamePid(std::string_view name);

// Removes socket files left behind by programs that have ended: a socket of ours whose
// program no longer runs and on which nobody listens. Returns how many were removed.
int RemoveStaleSockets(const std::filesystem::path& folder, uid_t owner);

}  // namespace pakscope::winlink
