#pragma once
// The sending side of the window link over Unix-domain sockets in the private folder. Every
// call is synchronous and bounded, needs no event loop and works from any one thread at a time.
//
// FindWindow asks the sockets in the folder all at once and waits one bound in all, however
// many of them stay silent; a socket file that is not a socket of this user, one nobody listens
// on, one whose listening program runs as another user, and one that answers garbage are
// passed over. A connection that found a window stays open and carries every later call for
// it. A peer that does not answer within the bound is dropped and passed over by look-ups for
// a while, so a stuck program costs one bound, not one per line. SetDeadline shortens the
// bounds so that a group of calls (one debug line) ends by a given time.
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
        std::chrono::milliseconds answerBound{2000};  // a call waits at most this long
        std::chrono::milliseconds quarantine{30000};  // a dropped peer is skipped this long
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

private:
    // One connection to a program that publishes windows; `serial` names it in WindowHandle.
    struct Link {
        std::uint32_t serial = 0;
        UniqueFd fd;
        dev_t device = 0;
        ino_t inode = 0;
        FrameReader reader;
    };
    struct Quarantined {
        dev_t device;
        ino_t inode;
        std::chrono::steady_clock::time_point until;
    };

    enum class Reading { Answered, NeedMore, Failed };

    Link* linkOf(WindowHandle window);
    [[nodiscard]] Deadline callDeadline() const;
    [[nodiscard]] Reading readAnswer(Link& link, std::uint32_t code, Frame& answer);
    [[nodiscard]] std::optional<Frame> request(Link& link, const Frame& frame);
    Link* askAll(const std::vector<Link*>& links, std::span<const std::uint8_t> request,
                 Deadline deadline, WindowHandle& found);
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
