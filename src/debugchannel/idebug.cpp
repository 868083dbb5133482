#include "idebug.h"

#include "hexdump/hexdump.h"
#include "text/gbk.h"
#include "text/hex.h"
#include "windowlink.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace pakscope {
namespace {

using namespace std::chrono_literals;
using winlink::WindowHandle;

// The text up to its first NUL, as a C string would be read.
std::string_view untilNul(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// Bounds the window calls of one line, from the look-up to the delivery, by one deadline.
class LineBound {
public:
    explicit LineBound(winlink::WindowSystem& windows) : m_windows(windows) {
        m_windows.SetDeadline(std::chrono::steady_clock::now() + iDebug::kLineBound);
    }
    ~LineBound() { m_windows.ClearDeadline(); }
    LineBound(const LineBound&) = delete;
    LineBound& operator=(const LineBound&) = delete;

private:
    winlink::WindowSystem& m_windows;
};

}  // namespace

iDebug::iDebug()
    : m_ownWindows(std::make_unique<winlink::WindowLink>()), m_windows(*m_ownWindows) {}

iDebug::iDebug(winlink::WindowSystem& windows) : m_windows(windows) {}

iDebug::~iDebug() = default;

WindowHandle iDebug::debugWindow() const {
    std::lock_guard lock(m_lock);
    return DebugWindow;
}

WindowHandle iDebug::debugMemo() const {
    std::lock_guard lock(m_lock);
    return DebugMemo;
}

std::span<const char> iDebug::debugLineBuffer() const {
    std::lock_guard lock(m_lock);
    if (!DebugLineBuffer) return {};
    return {DebugLineBuffer.get(), kLineBufferBytes};
}

void iDebug::forgetViewer() {
    DebugWindow = {};
    DebugMemo = {};
}

// The common start of every sending operation: a remembered viewer that has gone away is
// forgotten, and a missing one is looked up.
bool iDebug::viewerReady() {
    if (!DebugWindow.IsNull() && !m_windows.IsWindow(DebugWindow)) forgetViewer();
    if (DebugWindow.IsNull()) FindDebugWindow();
    return !DebugWindow.IsNull();
}

void iDebug::FindDebugWindow() {
    if (!DebugWindow.IsNull()) return;
    DebugWindow = m_windows.FindWindow(kViewerClass, kViewerCaption);
    if (DebugWindow.IsNull()) return;
    // Only direct children count; the first whose class is exactly "TMemo" takes the lines.
    // The bound keeps a peer that reports a circle of siblings from holding us.
    constexpr int kMaxChildren = 4096;
    WindowHandle child = m_windows.GetWindow(DebugWindow, winlink::kGwChild);
    for (int n = 0; !child.IsNull() && n < kMaxChildren; ++n) {
        char name[kClassNameBuffer];
        m_windows.GetClassName(child, name, int(sizeof name));
        if (kMemoClass == name) {
            DebugMemo = child;
            break;
        }
        child = m_windows.GetWindow(child, winlink::kGwHwndNext);
    }
    if (!DebugLineBuffer) DebugLineBuffer = std::make_unique<char[]>(kLineBufferBytes);
}

// DebugLinePrefix, then the text from byte 7 on, then a NUL.
void iDebug::putLine(std::string_view text) {
    char* out = DebugLineBuffer.get();
    std::memcpy(out, DebugLinePrefix.data(), DebugLinePrefix.size());
    const std::size_t n = std::min(text.size(), kMaxLineText);
    std::memcpy(out + DebugLinePrefix.size(), text.data(), n);
    out[DebugLinePrefix.size() + n] = '\0';
}

// The text replaces the memo's content and waits for the viewer; End and Space are queued
// after it; then a 1 ms pause, which remains even when there is no memo to send to.
void iDebug::SendDebugLine() {
    if (!DebugMemo.IsNull()) {
        m_windows.SendSetText(DebugMemo, std::string_view(DebugLineBuffer.get()));
        m_windows.PostMessage(DebugMemo, winlink::kWmKeyDown, winlink::kVkEnd);
        m_windows.PostMessage(DebugMemo, winlink::kWmKeyUp, winlink::kVkEnd);
        m_windows.PostMessage(DebugMemo, winlink::kWmKeyDown, winlink::kVkSpace);
        m_windows.PostMessage(DebugMemo, winlink::kWmKeyUp, winlink::kVkSpace);
    }
    m_windows.Sleep(1ms);
}

void iDebug::DebugPrint(std::string_view text) {
    std::lock_guard lock(m_lock);
    const LineBound bound(m_windows);
    if (!viewerReady()) return;
    putLine(text::CutGbk(untilNul(text), kMaxPrintText));
    SendDebugLine();
}

void iDebug::DebugPrintValue(std::string_view text, std::int32_t value, int widthCode) {
    std::lock_guard lock(m_lock);
    const LineBound bound(m_windows);
    if (!viewerReady()) return;
    const std::string_view kept = text::CutGbk(untilNul(text), kMaxValueText);
    // At least 2, 4 or 8 digits, as the width code asks.
    const std::size_t least = widthCode == 1 ? 2 : widthCode == 2 ? 4 : 8;
    std::string line(kept);
    line += text::HexText(std::uint32_t(value), least);
    putLine(line);
    SendDebugLine();
}

void iDebug::DebugHexDump(const void* data, std::uint32_t base, std::int32_t count) {
    std::lock_guard lock(m_lock);
    if (count <= 0 || data == nullptr) return;
    std::optional<LineBound> bound(std::in_place, m_windows);
    if (!viewerReady()) return;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                              std::size_t(count));
    const std::uint32_t start =
        base != 0 ? base : std::uint32_t(reinterpret_cast<std::uintptr_t>(data));
    char line[hexdump::kMaxLineChars];
    const std::size_t lines = hexdump::LineCount(bytes.size());
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0) {
            bound.emplace(m_windows);
            // A viewer that went away mid-dump ends the dump; the next call looks again.
            if (!m_windows.IsWindow(DebugWindow)) return forgetViewer();
        }
        putLine({line, hexdump::BuildLineAt(bytes, start, i, line)});
        SendDebugLine();
    }
}

}  // namespace pakscope
