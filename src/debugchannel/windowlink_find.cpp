// FindWindow: the look-up among the programs already connected and the sockets of the private
// folder, all asked at once, each within its own bound.

#include "windowlink.h"

#include "privatefolder.h"

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace pakscope::winlink {
namespace {
using Clock = std::chrono::steady_clock;
}

// A connection to the socket file `name` of the folder, when it may be a program of this user
// that publishes windows and is neither connected already nor passed over for now.
std::unique_ptr<WindowLink::Link> WindowLink::connectTo(int dirFd, const char* name) {
    struct stat info {};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return nullptr;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != m_options.user) return nullptr;
    const bool connected = std::any_of(m_links.begin(), m_links.end(), [&](const auto& l) {
        return l->fd.valid() && l->device == info.st_dev && l->inode == info.st_ino;
    });
    if (connected || quarantined(info.st_dev, info.st_ino)) return nullptr;
    Connected c = ConnectUnix(m_folder / name);
    if (!c.fd.valid() || PeerUser(c.fd.get()) != std::optional<uid_t>(m_options.user))
        return nullptr;
    auto link = std::make_unique<Link>();
    link->serial = m_nextLink++;
    if (m_nextLink == 0) m_nextLink = 1;
    link->fd = std::move(c.fd);
    link->device = info.st_dev;
    link->inode = info.st_ino;
    return link;
}

// Programs already connected are asked first, then every socket of the folder, up to maxAsked
// at a time; each has lookupBound from the moment it was asked. The first answer that names a
// window ends the look-up. A program that answers "none" is kept when it was connected before
// and closed otherwise; one still silent at its bound is dropped and passed over for a while;
// once a window is found, those not waited for are closed (an answer still due to them would
// spoil their stream).
WindowHandle WindowLink::FindWindow(std::string_view className, std::string_view caption) {
    forgetClosedLinks();
    const auto request = EncodeFrame({kFindWindow, 0, 0, EncodeFindPayload(className, caption)});
    if (!request) return {};

    struct Asked {
        Link* link;
        bool fresh;  // connected for this look-up
        Clock::time_point until;
    };
    std::vector<Asked> asked;
    auto ask = [&](Link& link, bool fresh) {
        link.awaited = kFindWindow;
        link.answer.reset();
        ssize_t n;
        do {
            n = ::send(link.fd.get(), request->data(), request->size(),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        // A peer that cannot take a few bytes has stopped reading.
        if (n == ssize_t(request->size())) {
            asked.push_back({&link, fresh, Clock::now() + m_options.lookupBound});
            return true;
        }
        drop(link, n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK);
        return false;
    };
    // A connection with frames still queued is behind; it is asked again once it has caught up.
    for (auto& link : m_links)
        if (link->fd.valid() && link->outStart == link->out.size()) ask(*link, false);

    // The folder is chosen again when the one known is not there or not safe: a viewer that
    // started meanwhile may have published in the other.
    DIR* dir = nullptr;
    OpenedFolder opened = OpenPrivateFolder(m_folder, false, m_options.user);
    if (!opened.ready() && m_options.folder.empty()) {
        if (std::filesystem::path chosen = PrivateFolderPath(); chosen != m_folder) {
            m_folder = std::move(chosen);
            opened = OpenPrivateFolder(m_folder, false, m_options.user);
        }
    }
    if (opened.ready()) {
        dir = ::fdopendir(opened.fd.get());
        if (dir != nullptr) static_cast<void>(opened.fd.release());  // closedir closes it
    }

    std::vector<std::unique_ptr<Link>> fresh;
    WindowHandle found;
    std::vector<pollfd> polls;
    while (found.IsNull()) {
        while (dir != nullptr && asked.size() < m_options.maxAsked) {
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                ::closedir(dir);
                dir = nullptr;
                break;
            }
            if (entry->d_type != DT_SOCK && entry->d_type != DT_UNKNOWN) continue;
            auto link = connectTo(::dirfd(dir), entry->d_name);
            if (link != nullptr && ask(*link, true)) fresh.push_back(std::move(link));
        }
        if (asked.empty()) break;

        auto nearest = asked.front().until;
        polls.clear();
        for (const Asked& a : asked) {
            polls.push_back({a.link->fd.get(), POLLIN, 0});
            nearest = std::min(nearest, a.until);
        }
        const int rc = ::poll(polls.data(), polls.size(), MsLeft(nearest));
        if (rc < 0 && errno != EINTR) break;
        const auto now = Clock::now();
        for (std::size_t i = 0; i < asked.size(); ++i) {
            Link& link = *asked[i].link;
            if (rc > 0 && polls[i].revents != 0) {
                switch (takeAnswers(link)) {
                case Reading::Answered: {
                    const std::uint32_t window = link.answer->param;
                    link.answer.reset();
                    link.awaited = 0;
                    if (window != 0 && found.IsNull())
                        found = {link.serial, window};
                    else if (asked[i].fresh)
                        link.fd.reset();
                    asked[i].link = nullptr;
                    break;
                }
                case Reading::Failed:
                    drop(link, false);
                    asked[i].link = nullptr;
                    break;
                case Reading::NeedMore:
                    break;
                }
            }
            if (asked[i].link != nullptr && asked[i].until <= now) {
                drop(link, true);
                asked[i].link = nullptr;
            }
        }
        std::erase_if(asked, [](const Asked& a) { return a.link == nullptr; });
    }
    if (dir != nullptr) ::closedir(dir);
    for (const Asked& a : asked)
        drop(*a.link, false);
    for (auto& link : fresh)
        if (link->fd.valid() && link->serial == found.link) m_links.push_back(std::move(link));
    return found;
}

}  // namespace pakscope::winlink
