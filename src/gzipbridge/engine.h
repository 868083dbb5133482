#pragma once
// The in-process gzip engine. Decompression judges a stream as `gzip -d` does: every member of
// a multi-member stream is decompressed and the outputs concatenated, each member's CRC-32 and
// length are checked, and bytes after the last member that do not start another member
// (trailing zeros, trailing garbage) are ignored. A stream cut short is a failure.
// Compression is deterministic: no file name, modification time 0, OS byte 3; zlib's level 6 for
// streams, and for data held whole a faster encoder at a level that packs about as small.
//
// Both directions stream in bounded pieces: memory follows the work, never what a stream
// claims to hold. Data held whole in memory takes a faster whole-buffer codec instead: a member
// is inflated whole only into room bounded by kWholeMember (and the caller's cap), whatever its
// length field claims, and any member the fast decoder does not take as sound goes through the
// streaming path from its first byte on, so both paths judge every stream the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pakscope {

// Gzip data is recognised by its first two bytes, 1F 8B.
[[nodiscard]] inline bool LooksLikeGzip(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// Supplies input: fills `buffer` from the front and returns the count, 0 at the end, -1 when
// the read failed.
using StreamReader = std::function<std::int64_t(std::span<std::uint8_t> buffer)>;
// Takes output pieces in order; returns false to stop the run (a full disk, a cap, a cancel).
using StreamWriter = std::function<bool(std::span<const std::uint8_t> piece)>;

enum class StreamStatus {
    Ok,
    NotGzip,     // the input does not start with a gzip member
    Damaged,     // bad header, bad deflate data, CRC-32 or length mismatch
    CutShort,    // the input ends inside a member
    ReadFailed,  // the reader reported an error
    Stopped,     // the writer asked to stop; what it took so far is all there is
};

struct StreamResult {
    StreamStatus status = StreamStatus::Damaged;
    std::uint64_t bytesIn = 0;   // input consumed
    std::uint64_t bytesOut = 0;  // output handed to the writer
    std::uint32_t members = 0;   // gzip members decompressed whole
    bool trailing = false;       // bytes after the last member were ignored
    std::string detail;          // why it failed, in a few words
    [[nodiscard]] bool ok() const { return status == StreamStatus::Ok; }
};

// Size of the pieces the engine reads and writes.
inline constexpr std::size_t kStreamPiece = 256 * 1024;

// The largest member output inflated whole in memory; longer members stream.
inline constexpr std::uint64_t kWholeMember = std::uint64_t(16) << 20;
// Stored gzip data up to this size is worth reading whole for the whole-buffer path.
inline constexpr std::uint64_t kWholeStored = std::uint64_t(16) << 20;

// Decompression kept ready for many streams in a row: the decoders and their buffers are set
// up on first use and serve every later run, so a worker inflating thousands of small entries
// sets them up (and never clears them) once. Judges each stream exactly as GunzipStream does.
class Gunzipper {
public:
    Gunzipper();
    ~Gunzipper();
    Gunzipper(const Gunzipper&) = delete;
    Gunzipper& operator=(const Gunzipper&) = delete;
    [[nodiscard]] StreamResult run(const StreamReader& in, const StreamWriter& out);

    // The same over a stream held whole. Each member whose length field (the last four bytes
    // of what is left) is at most `room` and kWholeMember is inflated in one go and handed out
    // in pieces of at most kStreamPiece; from the first member that does not fit or that the
    // fast decoder refuses, the rest goes through the streaming path. A run the writer stops
    // counts in `bytesIn` the input of the members handed out whole before the stopped one.
    [[nodiscard]] StreamResult run(std::span<const std::uint8_t> whole, const StreamWriter& out,
                                   std::uint64_t room = kWholeMember);

private:
    struct State;
    [[nodiscard]] StreamResult stream(const StreamReader& in, const StreamWriter& out,
                                      StreamResult r);
    std::unique_ptr<State> m_state;
};

// Compression kept ready for many streams in a row, as Gunzipper is for decompression.
class Gzipper {
public:
    Gzipper();
    ~Gzipper();
    Gzipper(const Gzipper&) = delete;
    Gzipper& operator=(const Gzipper&) = delete;
    [[nodiscard]] StreamResult run(const StreamReader& in, const StreamWriter& out);

    // The gzip form of bytes held whole, in one go with the faster whole-buffer codec: the
    // same header as the streaming path, a member of about the same size.
    [[nodiscard]] std::vector<std::uint8_t> run(std::span<const std::uint8_t> whole);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// One stream with a fresh Gunzipper / Gzipper.
[[nodiscard]] StreamResult GunzipStream(const StreamReader& in, const StreamWriter& out);
[[nodiscard]] StreamResult GunzipBytes(std::span<const std::uint8_t> in, const StreamWriter& out);

// Decompresses into memory, keeping at most `cap` bytes. When the stream holds more, the
// result is Stopped with `capped` set and `bytes` holds the first `cap` bytes.
struct GunzipBuffer {
    StreamResult result;
    std::vector<std::uint8_t> bytes;
    bool capped = false;
};
[[nodiscard]] GunzipBuffer GunzipToBuffer(std::span<const std::uint8_t> in, std::uint64_t cap);

[[nodiscard]] StreamResult GzipStream(const StreamReader& in, const StreamWriter& out);
[[nodiscard]] std::vector<std::uint8_t> GzipBytes(std::span<const std::uint8_t> in);

// A few words on a failed stream, for messages.
[[nodiscard]] std::string DescribeStream(const StreamResult& result);

}  // namespace pakscope
