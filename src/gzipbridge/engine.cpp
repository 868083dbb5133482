#include "engine.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace pakscope {

namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib: a gzip wrapper, 32 KiB window
constexpr int kLevel = 6;
// The whole-buffer encoder's level that packs as small as zlib's level 6 (within 1%, and mostly
// smaller) on text, pictures and code, from a few kilobytes up; its level 6 is faster still
// but up to 3% larger on text.
constexpr int kWholeLevel = 7;
constexpr int kOsUnix = 3;

// The member layout the whole-buffer path writes and reads around the deflate data:
//   offset 0  1F 8B   magic
//          2  08      method: deflate
//          3  FLG     0: no name, comment, extra field or header CRC
//          4  MTIME   0 (four bytes)
//          8  XFL     0, as zlib writes it at level 6
//          9  OS      3 (Unix)
//   then the deflate data, then CRC-32 and ISIZE (the length modulo 2^32), both little-endian.
constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kTrailerSize = 8;
constexpr std::uint8_t kHeader[kHeaderSize] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, kOsUnix};
constexpr std::uint8_t kFlagHeaderCrc = 0x02;
// Deflate gives at most 1032 bytes out per byte in: a length field above that is a lie.
constexpr std::uint64_t kMostInflation = 1032;
// A whole-buffer output larger than this is given back after the run rather than kept.
constexpr std::size_t kKeptOutput = std::size_t(16) << 20;

// Input pieces from a reader in a buffer the caller owns, with the count consumed so far.
class Input {
public:
    // `consumed`: input taken before this reader's first byte.
    Input(const StreamReader& reader, std::uint8_t* buffer, std::uint64_t consumed)
        : m_reader(reader), m_buffer(buffer), m_next(buffer), m_consumed(consumed) {}

    // Makes at least `want` bytes available unless the input ends first. False on a read error.
    bool fill(std::size_t want) {
        while (m_avail < want && !m_eof) {
            if (m_next != m_buffer) {
                std::memmove(m_buffer, m_next, m_avail);
                m_next = m_buffer;
            }
            const std::int64_t n = m_reader(std::span(m_buffer + m_avail, kStreamPiece - m_avail));
            if (n < 0) return false;
            if (n == 0) m_eof = true;
            m_avail += std::size_t(n);
        }
        return true;
    }
    [[nodiscard]] std::size_t avail() const { return m_avail; }
    [[nodiscard]] const std::uint8_t* next() const { return m_next; }
    [[nodiscard]] bool eof() const { return m_eof; }
    [[nodiscard]] std::uint64_t consumed() const { return m_consumed; }
    void consume(std::size_t n) {
        m_next += n;
        m_avail -= n;
        m_consumed += n;
    }

private:
    const StreamReader& m_reader;
    std::uint8_t* m_buffer;
    const std::uint8_t* m_next;
    std::uint64_t m_consumed;
    std::size_t m_avail = 0;
    bool m_eof = false;
};

StreamResult fail(StreamResult r, StreamStatus status, const char* detail) {
    r.status = status;
    r.detail = detail;
    return r;
}

// Buffers are left uninitialised: every byte is written before it is read.
std::unique_ptr<std::uint8_t[]> pieceBuffer() {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kStreamPiece]);
}

std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void writeLe32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = std::uint8_t(v >> (8 * k));
}

// Hands bytes held in memory to the streaming path, as a file would.
StreamReader memoryReader(std::span<const std::uint8_t> bytes, std::size_t& pos) {
    return [bytes, &pos](std::span<std::uint8_t> buffer) -> std::int64_t {
        const std::size_t n = std::min(buffer.size(), bytes.size() - pos);
        std::copy_n(bytes.begin() + std::ptrdiff_t(pos), n, buffer.begin());
        pos += n;
        return std::int64_t(n);
    };
}

// The room the member at the start of `rest` gets on the whole-buffer path: its length field
// when the member is the last thing in `rest` (else a guess the decoder proves wrong), when
// that is plausible and at most `room`. Zero bytes of room are fine; no value means the member
// streams. A header CRC streams too: only the streaming path checks it.
std::optional<std::size_t> wholeRoom(std::span<const std::uint8_t> rest, std::uint64_t room) {
    if (rest.size() < kHeaderSize + kTrailerSize || !LooksLikeGzip(rest) ||
        (rest[3] & kFlagHeaderCrc) != 0)
        return std::nullopt;
    const std::uint64_t claimed = readLe32(rest.data() + rest.size() - 4);
    if (claimed > room || claimed > kWholeMember || claimed > rest.size() * kMostInflation)
        return std::nullopt;
    return std::size_t(claimed);
}

}  // namespace

struct Gunzipper::State {
    // The streaming path: a zlib state and a pair of piece buffers, made on first use.
    z_stream z{};
    bool zTried = false;
    bool zReady = false;
    std::unique_ptr<std::uint8_t[]> in;
    std::unique_ptr<std::uint8_t[]> out;
    // The whole-buffer path: a decoder and the room for one member's output.
    libdeflate_decompressor* decoder = nullptr;
    std::unique_ptr<std::uint8_t[]> whole;
    std::size_t wholeSize = 0;

    bool streamReady() {
        if (!zTried) {
            zTried = true;
            in = pieceBuffer();
            out = pieceBuffer();
            zReady = inflateInit2(&z, kGzipWindow) == Z_OK;
        }
        return zReady;
    }
    bool wholeReady(std::size_t size) {
        if (decoder == nullptr) decoder = libdeflate_alloc_decompressor();
        if (decoder == nullptr) return false;
        if (wholeSize < std::max<std::size_t>(size, 1)) {
            whole.reset();
            wholeSize = std::max<std::size_t>(size, 1);
            whole.reset(new (std::nothrow) std::uint8_t[wholeSize]);
            if (!whole) wholeSize = 0;
        }
        return whole != nullptr;
    }
    void trim() {
        if (wholeSize > kKeptOutput) {
            whole.reset();
            wholeSize = 0;
        }
    }
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (zReady) inflateEnd(&z);
        if (decoder != nullptr) libdeflate_free_decompressor(decoder);
    }
};

Gunzipper::Gunzipper() : m_state(std::make_unique<State>()) {}
Gunzipper::~Gunzipper() = default;

StreamResult Gunzipper::run(const StreamReader& reader, const StreamWriter& writer) {
    return stream(reader, writer, StreamResult{});
}

StreamResult Gunzipper::run(std::span<const std::uint8_t> whole, const StreamWriter& writer,
                            std::uint64_t room) {
    StreamResult r;
    State& s = *m_state;
    std::size_t pos = 0;
    while (pos < whole.size()) {
        const std::span<const std::uint8_t> rest = whole.subspan(pos);
        const std::optional<std::size_t> fits = wholeRoom(rest, room);
        if (!fits || !s.wholeReady(*fits)) break;
        std::size_t used = 0;
        std::size_t made = 0;
        if (libdeflate_gzip_decompress_ex(s.decoder, rest.data(), rest.size(), s.whole.get(), *fits,
                                          &used, &made) != LIBDEFLATE_SUCCESS)
            break;
        for (std::size_t at = 0; at < made; at += kStreamPiece) {
            const std::size_t n = std::min(kStreamPiece, made - at);
            r.bytesOut += n;
            if (!writer(std::span<const std::uint8_t>(s.whole.get() + at, n))) {
                s.trim();
                return fail(r, StreamStatus::Stopped, "stopped");
            }
        }
        pos += used;
        r.bytesIn = pos;
        ++r.members;
    }
    s.trim();
    if (r.members > 0 && pos == whole.size()) {
        r.status = StreamStatus::Ok;
        return r;
    }
    // The rest, from the first byte of the member that did not go whole.
    std::size_t fed = 0;
    return stream(memoryReader(whole.subspan(pos), fed), writer, r);
}

StreamResult Gunzipper::stream(const StreamReader& reader, const StreamWriter& writer,
                               StreamResult r) {
    State& s = *m_state;
    if (!s.streamReady()) return fail(r, StreamStatus::Damaged, "out of memory");
    Input in(reader, s.in.get(), r.bytesIn);

    for (bool first = r.members == 0;; first = false) {
        // A member starts with 1F 8B. After the first member anything else ends the stream
        // (trailing zeros or garbage), except a lone 1F, which is a member cut short.
        if (!in.fill(2)) return fail(r, StreamStatus::ReadFailed, "read error");
        const std::uint8_t* p = in.next();
        const bool magic = in.avail() >= 2 && p[0] == 0x1F && p[1] == 0x8B;
        if (!magic) {
            if (in.avail() == 0 && !first) break;
            if (in.avail() < 2 && (in.avail() == 0 || p[0] == 0x1F))
                return fail(r, StreamStatus::CutShort, "unexpected end of data");
            if (first) return fail(r, StreamStatus::NotGzip, "not gzip data");
            r.trailing = true;
            break;
        }
        inflateReset(&s.z);

        for (;;) {
            if (in.avail() == 0 && !in.eof() && !in.fill(1))
                return fail(r, StreamStatus::ReadFailed, "read error");
            s.z.next_in = const_cast<Bytef*>(in.next());
            s.z.avail_in = uInt(in.avail());
            s.z.next_out = s.out.get();
            s.z.avail_out = uInt(kStreamPiece);
            const int rc = inflate(&s.z, Z_NO_FLUSH);
            in.consume(in.avail() - s.z.avail_in);
            r.bytesIn = in.consumed();
            const std::size_t produced = kStreamPiece - s.z.avail_out;
            if (produced > 0) {
                r.bytesOut += produced;
                if (!writer(std::span<const std::uint8_t>(s.out.get(), produced)))
                    return fail(r, StreamStatus::Stopped, "stopped");
            }
            if (rc == Z_STREAM_END) break;
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR)
                return fail(r, StreamStatus::Damaged, s.z.msg ? s.z.msg : "damaged data");
            if (rc == Z_MEM_ERROR) return fail(r, StreamStatus::Damaged, "out of memory");
            // Z_OK or Z_BUF_ERROR: more input is needed, unless the output was full.
            if (produced == 0 && in.avail() == 0 && in.eof())
                return fail(r, StreamStatus::CutShort, "unexpected end of data");
        }
        ++r.members;
    }
    r.status = StreamStatus::Ok;
    r.bytesIn = in.consumed();
    return r;
}

StreamResult GunzipStream(const StreamReader& reader, const StreamWriter& writer) {
    return Gunzipper().run(reader, writer);
}

StreamResult GunzipBytes(std::span<const std::uint8_t> bytes, const StreamWriter& writer) {
    return Gunzipper().run(bytes, writer);
}

GunzipBuffer GunzipToBuffer(std::span<const std::uint8_t> in, std::uint64_t cap) {
    GunzipBuffer result;
    // Room for what the last length field claims, when that is plausible, so a single member
    // lands without the buffer moving.
    if (const auto claimed = wholeRoom(in, cap)) result.bytes.reserve(*claimed);
    result.result = Gunzipper().run(
        in,
        [&](std::span<const std::uint8_t> piece) {
            const std::uint64_t room = cap - result.bytes.size();
            if (piece.size() > room) {
                result.bytes.insert(result.bytes.end(), piece.begin(),
                                    piece.begin() + std::ptrdiff_t(room));
                result.capped = true;
                return false;
            }
            result.bytes.insert(result.bytes.end(), piece.begin(), piece.end());
            return true;
        },
        cap);
    return result;
}

struct Gzipper::State {
    // The streaming path: a zlib state and a pair of piece buffers, made on first use.
    z_stream z{};
    bool zTried = false;
    bool zReady = false;
    std::unique_ptr<std::uint8_t[]> in;
    std::unique_ptr<std::uint8_t[]> out;
    // The whole-buffer path.
    libdeflate_compressor* encoder = nullptr;

    bool streamReady() {
        if (!zTried) {
            zTried = true;
            in = pieceBuffer();
            out = pieceBuffer();
            zReady =
                deflateInit2(&z, kLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        }
        return zReady;
    }
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (zReady) deflateEnd(&z);
        if (encoder != nullptr) libdeflate_free_compressor(encoder);
    }
};

Gzipper::Gzipper() : m_state(std::make_unique<State>()) {}
Gzipper::~Gzipper() = default;

std::vector<std::uint8_t> Gzipper::run(std::span<const std::uint8_t> whole) {
    State& s = *m_state;
    if (s.encoder == nullptr) s.encoder = libdeflate_alloc_compressor(kWholeLevel);
    std::vector<std::uint8_t> packed;
    if (s.encoder == nullptr) {
        // No memory for the fast encoder: the streaming path gives the same kind of member.
        std::size_t pos = 0;
        const auto r = run(memoryReader(whole, pos), [&](std::span<const std::uint8_t> piece) {
            packed.insert(packed.end(), piece.begin(), piece.end());
            return true;
        });
        (void)r;  // memory in, memory out: nothing can fail but allocation
        return packed;
    }
    static const std::uint8_t kNothing = 0;
    const std::uint8_t* data = whole.empty() ? &kNothing : whole.data();
    const std::size_t bound = libdeflate_deflate_compress_bound(s.encoder, whole.size());
    packed.resize(kHeaderSize + bound + kTrailerSize);
    std::copy_n(kHeader, kHeaderSize, packed.begin());
    const std::size_t body = libdeflate_deflate_compress(s.encoder, data, whole.size(),
                                                         packed.data() + kHeaderSize, bound);
    std::uint8_t* trailer = packed.data() + kHeaderSize + body;
    writeLe32(trailer, std::uint32_t(libdeflate_crc32(0, data, whole.size())));
    writeLe32(trailer + 4, std::uint32_t(whole.size()));
    packed.resize(kHeaderSize + body + kTrailerSize);
    return packed;
}

StreamResult Gzipper::run(const StreamReader& reader, const StreamWriter& writer) {
    StreamResult r;
    State& s = *m_state;
    if (!s.streamReady()) return fail(r, StreamStatus::Damaged, "out of memory");
    deflateReset(&s.z);
    // No name, modification time 0, OS byte 3: the same input always gives the same bytes.
    gz_header header{};
    header.time = 0;
    header.os = kOsUnix;
    deflateSetHeader(&s.z, &header);

    for (bool end = false; !end;) {
        const std::int64_t n = reader(std::span(s.in.get(), kStreamPiece));
        if (n < 0) return fail(r, StreamStatus::ReadFailed, "read error");
        r.bytesIn += std::uint64_t(n);
        end = n == 0;
        s.z.next_in = s.in.get();
        s.z.avail_in = uInt(n);
        int rc = Z_OK;
        do {
            s.z.next_out = s.out.get();
            s.z.avail_out = uInt(kStreamPiece);
            rc = deflate(&s.z, end ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t produced = kStreamPiece - s.z.avail_out;
            r.bytesOut += produced;
            if (produced > 0 && !writer(std::span<const std::uint8_t>(s.out.get(), produced)))
                return fail(r, StreamStatus::Stopped, "stopped");
        } while (s.z.avail_out == 0 || (end && rc != Z_STREAM_END));
    }
    r.members = 1;
    r.status = StreamStatus::Ok;
    return r;
}

StreamResult GzipStream(const StreamReader& reader, const StreamWriter& writer) {
    return Gzipper().run(reader, writer);
}

std::vector<std::uint8_t> GzipBytes(std::span<const std::uint8_t> bytes) {
    return Gzipper().run(bytes);
}

std::string DescribeStream(const StreamResult& result) {
    switch (result.status) {
    case StreamStatus::Ok:
        return "ok";
    case StreamStatus::NotGzip:
        return "not gzip data";
    case StreamStatus::CutShort:
        return "gzip data cut short";
    case StreamStatus::ReadFailed:
        return "read error";
    case StreamStatus::Stopped:
        return "stopped";
    case StreamStatus::Damaged:
        break;
    }
    return "damaged gzip data (" + result.detail + ")";
}

}  // namespace pakscope
