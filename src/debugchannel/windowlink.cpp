#include "windowlink.h"

#include "privatefolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace pakscope::winlink {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline, rounded up so a wait never ends early; 0 once it passed.
int msLeft(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Waits for events on fd; false when the deadline passed first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, msLeft(deadline));
        if (rc > 0) return true;
        if (rc == 0) return false;
        if (errno != EINTR) return false;
    }
}

enum class SendResult { Sent, TimedOut, Failed };

SendResult sendAll(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes = bytes.subspan(std::size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline)) return SendResult::TimedOut;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return SendResult::Failed;
        }
    }
    return SendResult::Sent;
}

}  // namespace

struct WindowLink::Link {
    std::uint32_t serial = 0;
    UniqueFd fd;
    dev_t device = 0;
    ino_t inode = 0;
    FrameReader reader;
};

WindowLink::WindowLink() : WindowLink(Options{}) {}

WindowLink::WindowLink(Options options)
    : m_options(std::move(options)),
      m_folder(m_options.folder.empty() ? PrivateFolderPath() : m_options.folder) {}

WindowLink::~WindowLink() = default;

std::size_t WindowLink::connectionCount() const {
    return std::size_t(std::count_if(m_links.begin(), m_links.end(),
                                     [](const auto& link) { return link->fd.valid(); }));
}

WindowLink::Link* WindowLink::linkOf(WindowHandle window) {
    if (window.link == 0) return nullptr;
    for (auto& link : m_links)
        if (link->serial == window.link && link->fd.valid()) return link.get();
    return nullptr;
}

void WindowLink::drop(Link& link, bool quarantine) {
    if (quarantine)
        m_quarantine.push_back({link.device, link.inode, Clock::now() + m_options.quarantine});
    link.fd.reset();
}

void WindowLink::forgetClosedLinks() {
    std::erase_if(m_links, [](const auto& link) { return !link->fd.valid(); });
}

bool WindowLink::quarantined(dev_t device, ino_t inode) {
    const auto now = Clock::now();
    std::erase_if(m_quarantine, [now](const Quarantined& q) { return q.until <= now; });
    return std::any_of(m_quarantine.begin(), m_quarantine.end(), [&](const Quarantined& q) {
        return q.device == device && q.inode == inode;
    });
}

void WindowLink::SetDeadline(Deadline deadline) {
    m_deadline = deadline;
}

void WindowLink::ClearDeadline() {
    m_deadline.reset();
}

// A call starting now waits until its own bound has passed, or the deadline set, if sooner.
Clock::time_point WindowLink::callDeadline() const {
    const auto own = Clock::now() + m_options.answerBound;
    return m_deadline ? std::min(own, *m_deadline) : own;
}

// Takes what the peer has sent so far; Answered once the answer to `code` is whole. Garbage,
// an answer to something else, more than one answer or a closed connection fail.
WindowLink::Reading WindowLink::readAnswer(Link& link, std::uint32_t code, Frame& answer) {
    std::uint8_t buffer[4096];
    const ssize_t n = ::recv(link.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0)
        link.reader.Feed({buffer, std::size_t(n)});
    else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return Reading::Failed;
    switch (link.reader.Next(answer)) {
    case FrameReader::Status::Frame:
        if (answer.code != kAnswer || answer.window != code || link.reader.Pending() != 0)
            return Reading::Failed;
        return Reading::Answered;
    case FrameReader::Status::Broken:
        return Reading::Failed;
    case FrameReader::Status::NeedMore:
        break;
    }
    return Reading::NeedMore;
}

// Sends one request and waits for its answer. Any fault of the peer (closed, silent past the
// bound, garbage, an answer to something else) drops the link.
std::optional<Frame> WindowLink::request(Link& link, const Frame& frame) {
    const auto bytes = EncodeFrame(frame);
    if (!bytes || !link.fd.valid()) return std::nullopt;
    const auto deadline = callDeadline();
    switch (sendAll(link.fd.get(), *bytes, deadline)) {
    case SendResult::Sent:
        break;
    case SendResult::TimedOut:
        drop(link, true);
        return std::nullopt;
    case SendResult::Failed:
        drop(link, false);
        return std::nullopt;
    }
    for (;;) {
        if (!waitFor(link.fd.get(), POLLIN, deadline)) {
            drop(link, true);
            return std::nullopt;
        }
        Frame answer;
        switch (readAnswer(link, frame.code, answer)) {
        case Reading::Answered:
            return answer;
        case Reading::Failed:
            drop(link, false);
            return std::nullopt;
        case Reading::NeedMore:
            break;
        }
    }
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
        const int rc = ::poll(polls.data(), polls.size(), msLeft(deadline));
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

WindowHandle WindowLink::GetWindow(WindowHandle window, std::uint32_t relation) {
    Link* link = linkOf(window);
    if (link == nullptr) return {};
    const auto answer = request(*link, {kGetWindow, window.id, relation, {}});
    if (!answer || answer->param == 0) return {};
    return {window.link, answer->param};
}

int WindowLink::GetClassName(WindowHandle window, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    Link* link = linkOf(window);
    if (link == nullptr) return 0;
    const auto answer = request(*link, {kGetClassName, window.id, 0, {}});
    if (!answer || answer->param == 0) return 0;
    const std::size_t n = std::min(answer->payload.size(), std::size_t(size - 1));
    std::memcpy(buffer, answer->payload.data(), n);
    buffer[n] = '\0';
    return int(n);
}

bool WindowLink::SendSetText(WindowHandle window, std::string_view text) {
    Link* link = linkOf(window);
    if (link == nullptr) return false;
    const auto answer = request(*link, {kWmSetText, window.id, 0, std::string(text)});
    return answer && answer->param != 0;
}

// A posted message goes out whole or not at all: a peer whose queue is full has stopped
// reading, and a frame cut in half would spoil the stream, so such a peer is dropped.
bool WindowLink::PostMessage(WindowHandle window, std::uint32_t message, std::uint32_t key) {
    if (message != kWmKeyDown && message != kWmKeyUp) return false;
    Link* link = linkOf(window);
    if (link == nullptr) return false;
    const auto bytes = EncodeFrame({message, window.id, key, {}});
    ssize_t n;
    do {
        n = ::send(link->fd.get(), bytes->data(), bytes->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n == ssize_t(bytes->size())) return true;
    drop(*link, n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK);
    return false;
}

// The peer never speaks unasked: readable means it closed the connection or sent garbage.
bool WindowLink::IsWindow(WindowHandle window) {
    Link* link = linkOf(window);
    if (link == nullptr) return false;
    pollfd p{link->fd.get(), POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) return true;
    drop(*link, false);
    return false;
}

void WindowLink::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace pakscope::winlink
