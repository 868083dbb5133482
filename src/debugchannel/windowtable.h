#pragma once
// The windows a program publishes, and the answers to requests about them. Pure: it knows
// frames, not sockets, so it is tested alone.
//
// Windows are numbered 1, 2, ... in the order they are made; the children of a window are
// its child windows in that order. A top-level window's text is its caption.

#include "framing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::winlink {

class WindowTable {
public:
    using TextHandler = std::function<void(std::uint32_t window, std::string_view text)>;
    using KeyHandler =
        std::function<void(std::uint32_t window, std::uint32_t message, std::uint32_t key)>;

    // Adds a window; parent 0 makes a top-level window. Returns its id, or 0 when the parent
    // does not exist.
    std::uint32_t CreateWindow(std::string className, std::string text, std::uint32_t parent = 0);

    [[nodiscard]] std::optional<std::string_view> ClassName(std::uint32_t window) const;
    [[nodiscard]] std::optional<std::string_view> Text(std::uint32_t window) const;

    // Called after a window's text was replaced, before the sender gets its answer.
    void OnSetText(TextHandler handler) { m_onText = std::move(handler); }
    // Called for each posted key message, in the order sent.
    void OnKey(KeyHandler handler) { m_onKey = std::move(handler); }

    struct Reply {
        enum class Kind { Answer, None, Reject };
        Kind kind = Kind::None;
        Frame answer;  // when Answer
    };
    // Handles one received frame. Reject: the frame is not a request; close the connection.
    [[nodiscard]] Reply Handle(const Frame& request);

private:
    struct Window {
        std::uint32_t parent = 0;
        std::string className;
        std::string text;
    };
    [[nodiscard]] const Window* window(std::uint32_t id) const;
    [[nodiscard]] std::uint32_t related(std::uint32_t id, std::uint32_t relation) const;

    std::vector<Window> m_windows;  // window id k is m_windows[k - 1]
    TextHandler m_onText;
    KeyHandler m_onKey;
};

}  // namespace pakscope::winlink
