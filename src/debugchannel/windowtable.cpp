/*
 * Keeps a program's windows in one growing vector and answers request frames about them. Handle
 * looks windows up by id through window(), walks the tree through related(), and passes text and
 * key messages on to the registered handlers. Windows are added but not removed, so an id stays
 * valid once given.
 */
#include "windowtable.h"

namespace pakscope::winlink {
namespace {

WindowTable::Reply answer(std::uint32_t code, std::uint32_t result, std::string payload = {}) {
    return {WindowTable::Reply::Kind::Answer, {kAnswer, code, result, std::move(payload)}};
}

}  // namespace

std::uint32_t WindowTable::CreateWindow(std::string className, std::string text,
                                        std::uint32_t parent) {
    if (parent != 0 && window(parent) == nullptr) return 0;
    m_windows.push_back({parent, std::move(className), std::move(text)});
    return std::uint32_t(m_windows.size());
}

const WindowTable::Window* WindowTable::window(std::uint32_t id) const {
    if (id == 0 || id > m_windows.size()) return nullptr;
    // The pointer is good only until CreateWindow next adds a window, since the vector may then
    // move its elements.
    return &m_windows[id - 1];
}

std::optional<std::string_view> WindowTable::ClassName(std::uint32_t id) const {
    const Window* w = window(id);
    if (w == nullptr) return std::nullopt;
    return w->className;
}

std::optional<std::string_view> WindowTable::Text(std::uint32_t id) const {
    const Window* w = window(id);
    if (w == nullptr) return std::nullopt;
    return w->text;
}

// The first child, or the next window after id with the same parent; 0 when there is none.
std::uint32_t WindowTable::related(std::uint32_t id, std::uint32_t relation) const {
    const Window* w = window(id);
    if (w == nullptr) return 0;
    const std::uint32_t parent = relation == kGwChild ? id : w->parent;
    if (relation != kGwChild && relation != kGwHwndNext) return 0;
    // A parent must exist before its child, so children have higher ids and both searches can
    // start at id + 1. With 1 and 3 top-level and 2 and 4 children of 1, the first child of 1 is
    // 2, the next after 2 is 4, and the next after 1 is 3.
    for (std::uint32_t k = id + 1; k <= m_windows.size(); ++k)
        if (m_windows[k - 1].parent == parent) return k;
    return 0;
}

WindowTable::Reply WindowTable::Handle(const Frame& request) {
    switch (request.code) {
    case kFindWindow: {
        const auto names = DecodeFindPayload(request.payload);
        if (!names) return {Reply::Kind::Reject, {}};
        for (std::uint32_t k = 1; k <= m_windows.size(); ++k) {
            const Window& w = m_windows[k - 1];
            if (w.parent == 0 && w.className == names->first && w.text == names->second)
                return answer(kFindWindow, k);
        }
        return answer(kFindWindow, 0);
    }
    case kGetWindow:
        return answer(kGetWindow, related(request.window, request.param));
    case kGetClassName: {
        const Window* w = window(request.window);
        if (w == nullptr) return answer(kGetClassName, 0);
        return answer(kGetClassName, 1, w->className);
    }
    case kWmSetText: {
        if (window(request.window) == nullptr) return answer(kWmSetText, 0);
        m_windows[request.window - 1].text = request.payload;
        if (m_onText) m_onText(request.window, request.payload);
        return answer(kWmSetText, 1);
    }
    case kWmKeyDown:
    case kWmKeyUp:
        // Key messages get no answer, even when the window is unknown or no handler is set.
        if (window(request.window) != nullptr && m_onKey)
            m_onKey(request.window, request.code, request.param);
        return {Reply::Kind::None, {}};
    default:
        return {Reply::Kind::Reject, {}};
    }
}

}  // namespace pakscope::winlink
