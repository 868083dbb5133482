#include "gunzipper.h"

#include <zlib.h>

#include <cstring>

namespace pakscope::extract {

namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib: a gzip wrapper, 32 KiB window

StreamResult fail(StreamResult r, StreamStatus status, const char* detail) {
    r.status = status;
    r.detail = detail;
    return r;
}

}  // namespace

// Buffers are left uninitialised: every byte is written before it is read.
struct Gunzipper::State {
    z_stream z{};
    bool ready = false;
    std::unique_ptr<std::uint8_t[]> in{new std::uint8_t[kStreamPiece]};
    std::unique_ptr<std::uint8_t[]> out{new std::uint8_t[kStreamPiece]};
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

    // Input pieces from the reader, with the count consumed so far.
    std::uint8_t* const buffer = s.in.get();
    const std::uint8_t* next = buffer;
    std::size_t avail = 0;
    std::uint64_t consumed = 0;
    bool eof = false;
    const auto fill = [&](std::size_t want) {
        while (avail < want && !eof) {
            if (next != buffer) {
                std::memmove(buffer, next, avail);
                next = buffer;
            }
            const std::int64_t n = reader(std::span(buffer + avail, kStreamPiece - avail));
            if (n < 0) return false;
            if (n == 0) eof = true;
            avail += std::size_t(n);
        }
        return true;
    };
    const auto consume = [&](std::size_t n) {
        next += n;
        avail -= n;
        consumed += n;
    };

    for (bool first = true;; first = false) {
        // A member starts with 1F 8B. After the first member anything else ends the stream
        // (trailing zeros or garbage), except a lone 1F, which is a member cut short.
        if (!fill(2)) return fail(r, StreamStatus::ReadFailed, "read error");
        const bool magic = avail >= 2 && next[0] == 0x1F && next[1] == 0x8B;
        if (!magic) {
            if (avail == 0 && !first) break;
            if (avail < 2 && (avail == 0 || next[0] == 0x1F))
                return fail(r, StreamStatus::CutShort, "unexpected end of data");
            if (first) return fail(r, StreamStatus::NotGzip, "not gzip data");
            r.trailing = true;
            break;
        }
        inflateReset(&s.z);

        for (;;) {
            if (avail == 0 && !eof && !fill(1)) return fail(r, StreamStatus::ReadFailed, "read error");
            s.z.next_in = const_cast<Bytef*>(next);
            s.z.avail_in = uInt(avail);
            s.z.next_out = s.out.get();
            s.z.avail_out = uInt(kStreamPiece);
            const int rc = inflate(&s.z, Z_NO_FLUSH);
            consume(avail - s.z.avail_in);
            r.bytesIn = consumed;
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
            if (produced == 0 && avail == 0 && eof)
                return fail(r, StreamStatus::CutShort, "unexpected end of data");
        }
        ++r.members;
    }
    r.status = StreamStatus::Ok;
    r.bytesIn = consumed;
    return r;
}

}  // namespace pakscope::extract
