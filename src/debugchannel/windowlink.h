#pragma once
// The sending side of the window link over Unix-domain sockets in the private folder. Every
// call is bounded, needs no event loop and works from any one thread at a time.
//
// FindWindow asks the sockets in the folder all at once, each with its own bound from the
// moment it was asked, and returns as soon as one names the window: a program that stays
// silent never costs a program that answers its look-up. A socket file that is not a socket
// of this user, one nobody listens on, one whose listening program runs as another user, and
// one that answers garbage are passed over; one still silent at its bound is dropped and
// passed over by look-ups for a while, so a stuck program costs one look-up bound once, not
// one per line. A connection that found a window stays open and carries every later call
// for it.
//
// Texts and keys are not waited for: each frame goes into the connection's queue, which moves
// into the socket as far as it takes, and the answers to texts are taken as they come. Only
// when the queue passes queueBytes does a call wait, and only while the peer makes progress:
// a peer that takes no bytes and gives no answer for answerBound is dropped and passed over
// for a while. Flush, and the destructor, wait by the same rule for the queue to empty and the
// answers to every text, so the last lines of a program that ends are taken too. Requests that
// need their answer (the walk of a window's children) wait at most answerBound, and no later
// than a deadline set with SetDeadline.
//
// windowlink.cpp holds the connections and the calls on a found window; windowlink_find.cpp the
// look-up among the sockets of the folder.

#include "framing.h"
#include "sockets.h"
#include "windowsystem.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace pakscope::winlink {

class WindowLink final : public WindowSystem {
public:
    struct Options {
        std::chrono::milliseconds lookupBound{500};   // a socket's answer to a look-up
        std::chrono::milliseconds answerBound{1000};  // a peer making no progress is dropped
        std::chrono::milliseconds quarantine{30000};  // a dropped peer is skipped this long
        std::size_t maxAsked = 256;                   // sockets asked at once by a look-up
        std::size_t queueBytes = 1 << 20;             // frames queued for a peer, at most
        uid_t user = ::getuid();                      // owner of folder, sockets and peers
        std::filesystem::path folder;                 // empty: PrivateFolderPath()
    };

    WindowLink();
    explicit WindowLink(Options options);
    ~WindowLink() override;
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    [[nodiscard]] WindowHandle FindWindow(std::string_view className,
                                          std::string_view caption) override;
    [[nodiscard]] WindowHandle GetWindow(WindowHandle window, std::uint32_t relation) override;
    int GetClassName(WindowHandle window, char* buffer, int size) override;
    bool SendSetText(WindowHandle window, std::string_view text) override;
    bool PostMessage(WindowHandle window, std::uint32_t message, std::uint32_t key) override;
    [[nodiscard]] bool IsWindow(WindowHandle window) override;
    void Sleep(std::chrono::milliseconds duration) override;
    void SetDeadline(Deadline deadline) override;
    void ClearDeadline() override;

    [[nodiscard]] const std::filesystem::path& folder() const { return m_folder; }
    // Open connections (for tests: a found window keeps exactly one).
    [[nodiscard]] std::size_t connectionCount() const;
    // Waits for the answers to every text sent so far, as long as each peer makes progress.
    void Flush();

private:
    // One connection to a program that publishes windows; `serial` names it in WindowHandle.
    struct Link {
        std::uint32_t serial = 0;
        UniqueFd fd;
        dev_t device = 0;
        ino_t inode = 0;
        FrameReader reader;
        std::size_t unanswered = 0;     // texts sent whose answers have not come yet
        std::vector<std::uint8_t> out;  // frames queued for the socket, from outStart on
        std::size_t outStart = 0;
        std::uint32_t awaited = 0;    // the request whose answer is due, 0 for none
        std::optional<Frame> answer;  // its answer, once it has come
    };
    struct Quarantined {
        dev_t device;
        ino_t inode;
        std::chrono::steady_clock::time_point until;
    };

    enum class Reading { Answered, NeedMore, Failed };

    Link* linkOf(WindowHandle window);
    [[nodiscard]] Deadline callDeadline() const;
    [[nodiscard]] Reading takeAnswers(Link& link);
    [[nodiscard]] bool sendFrame(Link& link, std::span<const std::uint8_t> bytes);
    [[nodiscard]] bool settle(Link& link, std::size_t limit, bool answers);
    [[nodiscard]] std::optional<Frame> request(Link& link, const Frame& frame);
    [[nodiscard]] std::unique_ptr<Link> connectTo(int dirFd, const char* name);
    void drop(Link& link, bool quarantine);
    void forgetClosedLinks();
    [[nodiscard]] bool quarantined(dev_t device, ino_t inode);

    Options m_options;
    std::filesystem::path m_folder;
    std::vector<std::unique_ptr<Link>> m_links;
    std::vector<Quarantined> m_quarantine;
    std::uint32_t m_nextLink = 1;
    std::optional<Deadline> m_deadline;
};

}  // namespace pakscope::winlink
