// The connections of the window link and the calls on a window found through one: frames sent
// without waiting for their answers, answers taken as they come, requests that need theirs,
// and the check that a window is still there.

#include "windowlink.h"

#include "privatefolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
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

WindowLink::~WindowLink() {
    Flush();
}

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
    link.unanswered = 0;
    link.out.clear();
    link.outStart = 0;
    link.awaited = 0;
    link.answer.reset();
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

// A request starting now waits until its own bound has passed, or the deadline set, if sooner.
Clock::time_point WindowLink::callDeadline() const {
    const auto own = Clock::now() + m_options.answerBound;
    return m_deadline ? std::min(own, *m_deadline) : own;
}

// Takes what the peer has sent so far, without waiting. Answers to the texts sent come first,
// in order, and are counted off; then the one answer to the request awaited, kept in the link.
// Answered once that answer is there. Garbage, an answer to anything else, bytes nobody waits
// for, or a closed connection fail.
WindowLink::Reading WindowLink::takeAnswers(Link& link) {
    bool closed = false;
    std::uint8_t buffer[4096];
    for (bool more = true; more;) {
        const ssize_t n = ::recv(link.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            link.reader.Feed({buffer, std::size_t(n)});
        } else if (n == 0) {
            closed = true;
            more = false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            more = false;
        } else if (errno != EINTR) {
            return Reading::Failed;
        }
        Frame frame;
        for (;;) {
            const FrameReader::Status status = link.reader.Next(frame);
            if (status == FrameReader::Status::NeedMore) break;
            if (status == FrameReader::Status::Broken || frame.code != kAnswer)
                return Reading::Failed;
            if (link.unanswered > 0) {
                if (frame.window != kWmSetText) return Reading::Failed;
                --link.unanswered;
            } else if (link.awaited != 0 && !link.answer && frame.window == link.awaited) {
                link.answer = std::move(frame);
            } else {
                return Reading::Failed;
            }
        }
    }
    const bool awaiting = link.unanswered > 0 || (link.awaited != 0 && !link.answer);
    if (!awaiting && link.reader.Pending() != 0) return Reading::Failed;
    if (link.answer) return Reading::Answered;
    return closed ? Reading::Failed : Reading::NeedMore;
}

// Bytes queued for the peer and not yet in its socket.
static std::size_t queued(const std::vector<std::uint8_t>& out, std::size_t start) {
    return out.size() - start;
}

// Moves queued bytes into the socket and takes the answers to texts, waiting until at most
// `limit` bytes are queued and, when `answers` is set, every text has its answer; waits only
// as long as the peer makes progress (takes bytes or answers) within answerBound each time.
// A peer that does not is dropped, and passed over for a while.
bool WindowLink::settle(Link& link, std::size_t limit, bool answers) {
    auto deadline = Clock::now() + m_options.answerBound;
    for (;;) {
        if (!link.fd.valid()) return false;
        while (queued(link.out, link.outStart) > 0) {
            const ssize_t n = ::send(link.fd.get(), link.out.data() + link.outStart,
                                     queued(link.out, link.outStart), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                link.outStart += std::size_t(n);
                deadline = Clock::now() + m_options.answerBound;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                drop(link, false);
                return false;
            }
        }
        if (link.outStart == link.out.size() || link.outStart > link.out.size() / 2) {
            link.out.erase(link.out.begin(), link.out.begin() + std::ptrdiff_t(link.outStart));
            link.outStart = 0;
        }
        const bool listening = link.unanswered > 0 || (link.awaited != 0 && !link.answer);
        if (listening) {
            const std::size_t before = link.unanswered;
            if (takeAnswers(link) == Reading::Failed) {
                drop(link, false);
                return false;
            }
            if (link.unanswered != before) deadline = Clock::now() + m_options.answerBound;
        }
        const std::size_t left = queued(link.out, link.outStart);
        if (left <= limit && (!answers || link.unanswered == 0)) return true;
        const short events = short((left > 0 ? POLLOUT : 0) | (link.unanswered > 0 ? POLLIN : 0));
        pollfd p{link.fd.get(), events, 0};
        const int rc = ::poll(&p, 1, MsLeft(deadline));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) {
            drop(link, true);
            return false;
        }
    }
}

// Queues a whole frame for the peer; waits only while the queue is over its bound.
bool WindowLink::sendFrame(Link& link, std::span<const std::uint8_t> bytes) {
    if (!link.fd.valid()) return false;
    link.out.insert(link.out.end(), bytes.begin(), bytes.end());
    return settle(link, m_options.queueBytes, false);
}

void WindowLink::Flush() {
    for (auto& link : m_links)
        if (link->fd.valid()) static_cast<void>(settle(*link, 0, true));
}

// Sends one request and waits for its answer. Any fault of the peer (closed, silent past the
// bound, garbage, an answer to something else) drops the link.
std::optional<Frame> WindowLink::request(Link& link, const Frame& frame) {
    const auto bytes = EncodeFrame(frame);
    if (!bytes || !link.fd.valid()) return std::nullopt;
    link.awaited = frame.code;
    link.answer.reset();
    if (!sendFrame(link, *bytes) || !settle(link, 0, false)) return std::nullopt;
    const auto deadline = callDeadline();
    for (;;) {
        if (takeAnswers(link) == Reading::Failed) {
            drop(link, false);
            return std::nullopt;
        }
        if (link.answer) {
            Frame answer = std::move(*link.answer);
            link.answer.reset();
            link.awaited = 0;
            return answer;
        }
        if (!WaitFor(link.fd.get(), POLLIN, deadline)) {
            drop(link, true);
            return std::nullopt;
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

// The text is on its way once it is in the connection; its answer is taken later.
bool WindowLink::SendSetText(WindowHandle window, std::string_view text) {
    Link* link = linkOf(window);
    if (link == nullptr) return false;
    const auto bytes = EncodeFrame({kWmSetText, window.id, 0, std::string(text)});
    if (!bytes) return false;
    // Counted first: the answer may come while the frame is being sent.
    ++link->unanswered;
    return sendFrame(*link, *bytes);
}

bool WindowLink::PostMessage(WindowHandle window, std::uint32_t message, std::uint32_t key) {
    if (message != kWmKeyDown && message != kWmKeyUp) return false;
    Link* link = linkOf(window);
    if (link == nullptr) return false;
    const auto bytes = EncodeFrame({message, window.id, key, {}});
    return sendFrame(*link, *bytes);
}

// The peer speaks only to answer: anything else readable means it closed the connection or
// sent garbage. Answers that have come meanwhile are taken.
bool WindowLink::IsWindow(WindowHandle window) {
    Link* link = linkOf(window);
    if (link == nullptr) return false;
    if (takeAnswers(*link) == Reading::Failed) {
        drop(*link, false);
        return false;
    }
    // What the queue holds goes on as far as the socket takes it.
    return settle(*link, std::numeric_limits<std::size_t>::max(), false);
}

void WindowLink::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace pakscope::winlink
