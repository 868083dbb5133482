/*
 * Converts between frames and the bytes of a stream. EncodeFrame builds the bytes for one message,
 * while a FrameReader collects whatever pieces arrive through Feed and hands out whole frames
 * through Next. Next should be called until it stops returning Frame, since one Feed may complete
 * several. A length out of range breaks the reader for good, because the start of the next frame
 * can no longer be found.
 */
#include "framing.h"

#include "package/format.h"

#include <cstring>

namespace pakscope::winlink {
namespace {

constexpr std::size_t kFixedBody = kFrameHeaderBytes - 4;  // code, window, param

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeFrame(const Frame& frame) {
    if (frame.payload.size() > kMaxPayload) return std::nullopt;
    std::vector<std::uint8_t> out(kFrameHeaderBytes + frame.payload.size());
    // The length leaves out its own 4 bytes: a payload of 5 bytes gives 12 + 5 = 17, in a frame of
    // 21 bytes.
    PutWord(out, 0, std::uint32_t(kFixedBody + frame.payload.size()));
    PutWord(out, 4, frame.code);
    PutWord(out, 8, frame.window);
    PutWord(out, 12, frame.param);
    if (!frame.payload.empty())
        std::memcpy(out.data() + kFrameHeaderBytes, frame.payload.data(), frame.payload.size());
    return out;
}

std::string EncodeFindPayload(std::string_view className, std::string_view caption) {
    std::uint8_t length[4];
    PutWord(length, 0, std::uint32_t(className.size()));
    std::string out(reinterpret_cast<const char*>(length), 4);
    out.append(className);
    out.append(caption);
    return out;
}

std::optional<std::pair<std::string_view, std::string_view>>
DecodeFindPayload(std::string_view payload) {
    if (payload.size() < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.data());
    const std::uint32_t n = GetWord({p, 4}, 0);
    // The size is at least 4 here, so the subtraction cannot wrap. A length equal to the remainder
    // is fine and means an empty caption.
    if (n > payload.size() - 4) return std::nullopt;
    // Both views point into the caller's payload and last only as long as it does.
    return std::pair{payload.substr(4, n), payload.substr(4 + n)};
}

void FrameReader::Feed(std::span<const std::uint8_t> bytes) {
    if (m_broken || bytes.empty()) return;
    // Drop what was already taken before the buffer grows.
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start >= 4096) {
        // Moving the remainder to the front costs a copy, so it waits until 4096 bytes have been
        // taken.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

FrameReader::Status FrameReader::Next(Frame& out) {
    if (m_broken) return Status::Broken;
    const std::span<const std::uint8_t> rest(m_buffer.data() + m_start, Pending());
    if (rest.size() < 4) return Status::NeedMore;
    const std::uint32_t length = GetWord(rest, 0);
    // The length is checked before waiting for more, so garbage never makes us buffer much.
    if (length < kFixedBody || length > kFixedBody + kMaxPayload) {
        m_broken = true;
        m_buffer.clear();
        m_start = 0;
        return Status::Broken;
    }
    // Nothing has been consumed yet, so the next call reads the same header again with more bytes
    // behind it.
    if (rest.size() < 4 + std::size_t(length)) return Status::NeedMore;
    out.code = GetWord(rest, 4);
    out.window = GetWord(rest, 8);
    out.param = GetWord(rest, 12);
    out.payload.assign(reinterpret_cast<const char*>(rest.data()) + kFrameHeaderBytes,
                       length - kFixedBody);
    // Only the start moves on; the bytes themselves are dropped by a later Feed.
    m_start += 4 + std::size_t(length);
    return Status::Frame;
}

}  // namespace pakscope::winlink
