#pragma once
// Message framing of the window link. Every message is one frame (numbers little-endian):
//
//   offset  size  field
//   0       4     length   bytes that follow this field: 12 + payload size
//   4       4     code     what the message asks for (below), or kAnswer
//   8       4     window   window id on the receiving side; on an answer, the code answered
//   12      4     param    wParam of a message, or the result of an answer
//   16      n     payload  bytes, passed unchanged (texts set on windows are GBK)
//
// A frame whose length is below 12 or above 12 + kMaxPayload is garbage: the connection that
// carried it is closed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pakscope::winlink {

// Requests that wait for an answer.
inline constexpr std::uint32_t kFindWindow = 0x00010001;    // payload: see EncodeFindPayload
inline constexpr std::uint32_t kGetWindow = 0x00010002;     // param: kGwChild or kGwHwndNext
inline constexpr std::uint32_t kGetClassName = 0x00010003;  // answer payload: the class name
inline constexpr std::uint32_t kWmSetText = 0x000C;         // payload: the new text
// Posted messages: never answered.
inline constexpr std::uint32_t kWmKeyDown = 0x0100;  // param: virtual key code
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
// The answer to the one request a connection has outstanding.
inline constexpr std::uint32_t kAnswer = 0x80000000;

inline constexpr std::uint32_t kGwHwndNext = 2;
inline constexpr std::uint32_t kGwChild = 5;
inline constexpr std::uint32_t kVkSpace = 0x20;
inline constexpr std::uint32_t kVkEnd = 0x23;

inline constexpr std::size_t kFrameHeaderBytes = 16;
inline constexpr std::size_t kMaxPayload = 64 * 1024;

struct Frame {
    std::uint32_t code = 0;
    std::uint32_t window = 0;
    std::uint32_t param = 0;
    std::string payload;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The wire bytes of a frame, or nullopt when the payload is too large to send.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodeFrame(const Frame& frame);

// Payload of kFindWindow: class name length (4 bytes), class name, caption.
[[nodiscard]] std::string EncodeFindPayload(std::string_view className, std::string_view caption);
// Class name and caption, or nullopt when the payload is malformed.
[[nodiscard]] std::optional<std::pair<std::string_view, std::string_view>>
DecodeFindPayload(std::string_view payload);

// Cuts a byte stream into frames, however the bytes arrive.
class FrameReader {
public:
    enum class Status { Frame, NeedMore, Broken };

    void Feed(std::span<const std::uint8_t> bytes);
    // Takes the next whole frame out of the bytes fed so far. Once Broken, always Broken.
    [[nodiscard]] Status Next(Frame& out);
    // Bytes fed but not yet taken as frames.
    [[nodiscard]] std::size_t Pending() const { return m_buffer.size() - m_start; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
    bool m_broken = false;
};

}  // namespace pakscope::winlink
