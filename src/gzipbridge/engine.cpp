#include "engine.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pakscope {

namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib: a gzip wrapper, 32 KiB window
constexpr int kLevel = 6;
constexpr int kOsUnix = 3;

// Input pieces from a reader in a buffer the caller owns, with the count consumed so far.
class Input {
public:
    Input(const StreamReader& reader, std::uint8_t* buffer)
        : m_reader(reader), m_buffer(buffer), m_next(buffer) {}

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
    std::size_t m_avail = 0;
    std::uint64_t m_consumed = 0;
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

}  // namespace

struct Gunzipper::State {
    z_stream z{};
    bool ready = false;
    std::unique_ptr<std::uint8_t[]> in = pieceBuffer();
    std::unique_ptr<std::uint8_t[]> out = pieceBuffer();
    State() { ready = inflateInit2(&z, kGzipWindow) == Z_OK; }
    ~State() {
        if (ready) inflateEnd(&z);
    }
};

Gunzipper::Gunzipper() : m_state(std::make_unique<State>()) {}
Gunzipper::~Gunzipper() = default;

StreamResult Gunzipper::run(const StreamReader& reader, const StreamWriter& writer) {
    StreamResult r;
    State& s = *m_state;
    if (!s.ready) return fail(r, StreamStatus::Damaged, "out of memory");
    Input in(reader, s.in.get());

    for (bool first = true;; first = false) {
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
    std::size_t pos = 0;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        const std::size_t n = std::min(buffer.size(), bytes.size() - pos);
        std::copy_n(bytes.begin() + std::ptrdiff_t(pos), n, buffer.begin());
        pos += n;
        return std::int64_t(n);
    };
    return GunzipStream(reader, writer);
}

GunzipBuffer GunzipToBuffer(std::span<const std::uint8_t> in, std::uint64_t cap) {
    GunzipBuffer result;
    result.result = GunzipBytes(in, [&](std::span<const std::uint8_t> piece) {
        const std::uint64_t room = cap - result.bytes.size();
        if (piece.size() > room) {
            result.bytes.insert(result.bytes.end(), piece.begin(),
                                piece.begin() + std::ptrdiff_t(room));
            result.capped = true;
            return false;
        }
        result.bytes.insert(result.bytes.end(), piece.begin(), piece.end());
        return true;
    });
    return result;
}

struct Gzipper::State {
    z_stream z{};
    bool ready = false;
    std::unique_ptr<std::uint8_t[]> in = pieceBuffer();
    std::unique_ptr<std::uint8_t[]> out = pieceBuffer();
    State() {
        ready = deflateInit2(&z, kLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~State() {
        if (ready) deflateEnd(&z);
    }
};

Gzipper::Gzipper() : m_state(std::make_unique<State>()) {}
Gzipper::~Gzipper() = default;

StreamResult Gzipper::run(const StreamReader& reader, const StreamWriter& writer) {
    StreamResult r;
    State& s = *m_state;
    if (!s.ready) return fail(r, StreamStatus::Damaged, "out of memory");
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
    std::vector<std::uint8_t> result;
    result.reserve(bytes.size() / 2 + 64);
    std::size_t pos = 0;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        const std::size_t n = std::min(buffer.size(), bytes.size() - pos);
        std::copy_n(bytes.begin() + std::ptrdiff_t(pos), n, buffer.begin());
        pos += n;
        return std::int64_t(n);
    };
    const auto r = GzipStream(reader, [&](std::span<const std::uint8_t> piece) {
        result.insert(result.end(), piece.begin(), piece.end());
        return true;
    });
    (void)r;  // memory in, memory out: nothing can fail but allocation
    return result;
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
