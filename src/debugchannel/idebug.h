#pragma once
// iDebug: copies text lines, values and hex dumps into the debugging viewer, a window of class
// "TDebugSu" with caption "除錯視窗" and a child of class "TMemo", when one is running.
//
// Texts are GBK bytes, as entry names are; they travel unchanged and the viewer reads them so.
// Each line goes into the viewer's memo as DebugLinePrefix followed by the line's text; then
// End and Space key presses are posted to it and the sender pauses 1 ms. Without a viewer a
// call costs one look-up and does nothing else. A viewer that has gone away is noticed before
// the next line, and the line after that looks one up again. Nothing is ever reported to the
// caller. Calls may come from any thread; lines never interleave.
//
// Over the local sockets a line does not wait for the viewer to take it: it waits only while
// the viewer's queue is full and the viewer makes progress. The look-up gives every program
// its own bound, so silent ones never cost a viewer that answers its lines; the walk of the
// viewer's children waits at most kLineBound. On destruction the lines still on their way are
// waited for, while the viewer takes them.

#include "windowsystem.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

namespace pakscope {

class iDebug {
public:
    static constexpr std::string_view kViewerClass = "TDebugSu";
    static constexpr std::string_view kViewerCaption = "除錯視窗";
    static constexpr std::string_view kMemoClass = "TMemo";
    // "1 001" CR LF: the viewer's memo always receives two lines, this and the text.
    static constexpr std::string_view DebugLinePrefix = "1 001\r\n";
    static constexpr std::size_t kLineBufferBytes = 1024;
    static constexpr std::size_t kMaxLineText = kLineBufferBytes - DebugLinePrefix.size() - 1;
    static constexpr std::size_t kMaxPrintText = 255;
    static constexpr std::size_t kMaxValueText = kMaxLineText - 8;  // room for 8 digits
    static constexpr std::size_t kClassNameBuffer = 31;
    static constexpr std::chrono::milliseconds kLineBound{2000};

    iDebug();  // talks to viewers through the local sockets of the private folder
    explicit iDebug(winlink::WindowSystem& windows);
    ~iDebug();
    iDebug(const iDebug&) = delete;
    iDebug& operator=(const iDebug&) = delete;

    // One line holding the text, cut to 255 bytes (between GBK characters) and at a NUL.
    void DebugPrint(std::string_view text);
    // One line: the text, then the value in upper-case hex with at least 2 digits (widthCode
    // 1), 4 (widthCode 2) or 8 (any other); negative values show their 32-bit pattern. A text
    // over 1008 bytes is cut to fit.
    void DebugPrintValue(std::string_view text, std::int32_t value, int widthCode);
    // The hex dump of count bytes at data, one line per 16 bytes. The first line's address is
    // base, or the low 32 bits of data's own address when base is 0. A count of 0 or less sends
    // nothing.
    void DebugHexDump(const void* data, std::uint32_t base, std::int32_t count);

    // State, for tests and diagnostics.
    [[nodiscard]] winlink::WindowHandle debugWindow() const;
    [[nodiscard]] winlink::WindowHandle debugMemo() const;
    // The line buffer, or an empty span before the first successful look-up.
    [[nodiscard]] std::span<const char> debugLineBuffer() const;

private:
    [[nodiscard]] bool viewerReady();
    void FindDebugWindow();
    void SendDebugLine();
    void putLine(std::string_view text);
    void forgetViewer();

    std::unique_ptr<winlink::WindowSystem> m_ownWindows;
    winlink::WindowSystem& m_windows;
    mutable std::mutex m_lock;

    winlink::WindowHandle DebugWindow;
    winlink::WindowHandle DebugMemo;
    std::unique_ptr<char[]> DebugLineBuffer;
};

}  // namespace pakscope
