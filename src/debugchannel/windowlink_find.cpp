// FindWindow: the look-up among the programs already connected and the sockets of the private
// folder, all asked at once within one bound.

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

// Sends the look-up to every link at once, then takes the answers as they come until one
// names a window or the deadline passes. A link that answers "none" stays as it was; one
// still silent at the deadline is dropped and passed over for a while; once a window is
// found, those not waited for are closed.
WindowLink::Link* WindowLink::askAll(const std::vector<Link*>& links,
                                     std::span<const std::uint8_t> request,
                                     Clock::time_point deadline, WindowHandle& found) {
    std::vector<Link*> waiting;
    for (Link* link : links) {
        if (!link->fd.valid()) continue;
        ssize_t n;
        do {
            n = ::send(link->fd.get(), request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        // A peer that cannot take a few bytes has stopped reading.
        if (n == ssize_t(request.size()))
            waiting.push_back(link);
        else
            drop(*link, n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK);
    }
    Link* winner = nullptr;
    std::vector<pollfd> polls;
    while (!waiting.empty() && winner == nullptr) {
        polls.clear();
        for (Link* link : waiting)
            polls.push_back({link->fd.get(), POLLIN, 0});
        const int rc = ::poll(polls.data(), polls.size(), MsLeft(deadline));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) break;
        for (std::size_t i = 0; i < waiting.size() && winner == nullptr; ++i) {
            if (polls[i].revents == 0) continue;
            Link* link = waiting[i];
            Frame answer;
            switch (readAnswer(*link, kFindWindow, answer)) {
            case Reading::Answered:
                waiting[i] = nullptr;
                if (answer.param != 0) {
                    winner = link;
                    found = {link->serial, answer.param};
                }
                break;
            case Reading::Failed:
                waiting[i] = nullptr;
                drop(*link, false);
                break;
            case Reading::NeedMore:
                break;
            }
        }
        std::erase(waiting, nullptr);
    }
    for (Link* link : waiting)
        drop(*link, winner == nullptr);
    return winner;
}

WindowHandle WindowLink::FindWindow(std::string_view className, std::string_view caption) {
    forgetClosedLinks();
    const auto request = EncodeFrame({kFindWindow, 0, 0, EncodeFindPayload(className, caption)});
    if (!request) return {};
    // One bound for the whole look-up, however many programs are asked.
    const auto deadline = callDeadline();
    WindowHandle found;

    // Programs already connected answer first; the folder is read for the others.
    std::vector<Link*> asked;
    for (auto& link : m_links)
        asked.push_back(link.get());
    if (askAll(asked, *request, deadline, found) != nullptr) return found;
    forgetClosedLinks();

    OpenedFolder opened = OpenPrivateFolder(m_folder, false, m_options.user);
    if (!opened.ready()) return {};
    DIR* dir = ::fdopendir(opened.fd.get());
    if (dir == nullptr) return {};
    static_cast<void>(opened.fd.release());  // closedir closes it
    const int dirFd = ::dirfd(dir);

    // A batch of sockets is asked at once, so a silent program holds up the others only until
    // the deadline, never one bound each.
    constexpr std::size_t kBatch = 64;
    std::vector<std::unique_ptr<Link>> batch;
    bool more = true;
    while (found.IsNull() && more && Clock::now() < deadline) {
        batch.clear();
        while (batch.size() < kBatch) {
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                more = false;
                break;
            }
            if (entry->d_type != DT_SOCK && entry->d_type != DT_UNKNOWN) continue;
            struct stat info {};
            if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISSOCK(info.st_mode) || info.st_uid != m_options.user) continue;
            const bool connected = std::any_of(m_links.begin(), m_links.end(), [&](const auto& l) {
                return l->fd.valid() && l->device == info.st_dev && l->inode == info.st_ino;
            });
            if (connected || quarantined(info.st_dev, info.st_ino)) continue;

            Connected c = ConnectUnix(m_folder / entry->d_name);
            if (!c.fd.valid() || PeerUser(c.fd.get()) != std::optional<uid_t>(m_options.user))
                continue;
            auto link = std::make_unique<Link>();
            link->serial = m_nextLink++;
            if (m_nextLink == 0) m_nextLink = 1;
            link->fd = std::move(c.fd);
            link->device = info.st_dev;
            link->inode = info.st_ino;
            batch.push_back(std::move(link));
        }
        asked.clear();
        for (auto& link : batch)
            asked.push_back(link.get());
        if (Link* winner = askAll(asked, *request, deadline, found)) {
            for (auto& link : batch)
                if (link.get() == winner) m_links.push_back(std::move(link));
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace pakscope::winlink
