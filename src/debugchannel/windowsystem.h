#pragma once
// The window calls the debug channel makes: find a top-level window by class and caption,
// walk its children, read a class name, set a window's text and wait until it is taken, post
// key messages without waiting, and pause. WindowLink carries them over local sockets; tests
// put a recording fake in its place.

#include "framing.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace pakscope::winlink {

// A window of another program: the link that reaches it and its id there. Null when both are 0.
struct WindowHandle {
    std::uint32_t link = 0;
    std::uint32_t id = 0;
    [[nodiscard]] constexpr bool IsNull() const { return link == 0 && id == 0; }
    friend constexpr bool operator==(WindowHandle, WindowHandle) = default;
};

class WindowSystem {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    virtual ~WindowSystem() = default;

    // Until ClearDeadline, no call waits past deadline in all, whatever its own bound; a peer
    // that has not answered by then counts as one that does not answer.
    virtual void SetDeadline(Deadline deadline) { static_cast<void>(deadline); }
    virtual void ClearDeadline() {}

    // The first top-level window whose class name and caption match exactly, byte for byte.
    [[nodiscard]] virtual WindowHandle FindWindow(std::string_view className,
                                                  std::string_view caption) = 0;
    // kGwChild: the first child of window; kGwHwndNext: the next window with the same parent.
    [[nodiscard]] virtual WindowHandle GetWindow(WindowHandle window, std::uint32_t relation) = 0;
    // Copies at most size - 1 bytes of the window's class name and a NUL into buffer; returns
    // the number of bytes copied, 0 when the window is unknown.
    virtual int GetClassName(WindowHandle window, char* buffer, int size) = 0;
    // Sets the window's text; true once it is on its way to the window's program (which takes
    // texts in the order sent), false when it cannot be delivered.
    virtual bool SendSetText(WindowHandle window, std::string_view text) = 0;
    // Queues kWmKeyDown or kWmKeyUp with a key code for the window; never waits.
    virtual bool PostMessage(WindowHandle window, std::uint32_t message, std::uint32_t key) = 0;
    // Whether the program behind the window is still connected; never waits.
    [[nodiscard]] virtual bool IsWindow(WindowHandle window) = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

}  // namespace pakscope::winlink
