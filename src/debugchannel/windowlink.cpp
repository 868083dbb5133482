// The connections of the window link and the calls on a window found through one: one request
// and its answer within the bound, posted keys, and the check that a window is still there.

#include "windowlink.h"

#include "privatefolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

namespace pakscope::winlink {
namespace {
using Clock = std::chrono::steady_clock;
}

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
    switch (SendAll(link.fd.get(), *bytes, deadline)) {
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
        if (!WaitFor(link.fd.get(), POLLIN, deadline)) {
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
