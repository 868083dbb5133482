#include "showentry.h"

#include "package/loader.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pakscope::entry {

namespace {

// Deflate gives at most 1032 bytes out per byte in: no stream of `length` bytes can need more
// room than that, so small entries never reserve the whole cap.
constexpr std::uint64_t kMostInflation = 1032;

}  // namespace

bool IsPicture(std::string_view gbkName) {
    return gbkName.find(".bmp") != std::string_view::npos;
}

Streamed StreamEntry(const std::filesystem::path& package, const EntryRecord& e, bool decompress,
                     const StreamWriter& out) {
    const auto file = FileSource::open(package);
    if (!file) {
        Streamed s;
        s.readable = false;
        return s;
    }
    return StreamEntry(*file, e.Offset, e.Length, decompress, out);
}

namespace {

// What both StreamEntry over a source do; a fresh decompressor when none is given.
Streamed streamEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                     bool decompress, const StreamWriter& out, Gunzipper* gunzipper) {
    Streamed s;
    s.stored = offset < source.size() ? std::min<std::uint64_t>(length, source.size() - offset) : 0;
    std::uint64_t pos = 0;
    bool readFailed = false;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        const std::size_t want =
            std::size_t(std::min<std::uint64_t>(buffer.size(), s.stored - pos));
        const std::size_t got = source.read(offset + pos, buffer.first(want));
        pos += got;
        if (got < want) readFailed = true;  // a read error, or the file shrank
        return readFailed ? -1 : std::int64_t(got);
    };
    std::array<std::uint8_t, 2> head{};
    s.gzip = s.stored >= 2 && source.read(offset, head) == 2 && LooksLikeGzip(head);
    if (decompress && s.gzip) {
        s.decompressed = true;
        const StreamWriter counted = [&](std::span<const std::uint8_t> piece) {
            s.bytes += piece.size();
            return out(piece);
        };
        std::optional<Gunzipper> own;
        Gunzipper& g = gunzipper ? *gunzipper : own.emplace();
        // An entry of modest size is read whole and inflated in one go, which is much faster;
        // when that read falls short the entry streams, and a failing read shows as before.
        if (s.stored <= kWholeStored) {
            std::vector<std::uint8_t> whole(std::size_t(s.stored));
            if (source.read(offset, whole) == whole.size()) {
                s.result = g.run(whole, counted);
                return s;
            }
        }
        s.result = g.run(reader, counted);
        if (s.result.status == StreamStatus::ReadFailed) s.readable = false;
        return s;
    }
    std::vector<std::uint8_t> block(std::size_t(std::min<std::uint64_t>(s.stored, kStreamPiece)));
    while (pos < s.stored) {
        const std::int64_t n = reader(block);
        if (n <= 0) break;
        s.bytes += std::uint64_t(n);
        if (!out(std::span(block).first(std::size_t(n)))) break;
    }
    if (readFailed) s.readable = false;
    return s;
}

}  // namespace

Streamed StreamEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                     bool decompress, const StreamWriter& out) {
    return streamEntry(source, offset, length, decompress, out, nullptr);
}

Streamed StreamEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                     bool decompress, const StreamWriter& out, Gunzipper& gunzipper) {
    return streamEntry(source, offset, length, decompress, out, &gunzipper);
}

namespace {

// The view of what `stream(decompress, writer)` hands out; see ShowEntry.
EntryView showStream(std::uint64_t length, std::string_view gbkName, bool decompress,
                     std::uint64_t cap,
                     const std::function<Streamed(bool, const StreamWriter&)>& stream) {
    EntryView view;
    view.bytes = std::make_shared<std::vector<std::uint8_t>>();
    view.picture = IsPicture(gbkName);
    std::vector<std::uint8_t>& out = *view.bytes;
    // One reservation up front: the buffer never moves while it fills, so the peak stays at
    // what the entry really shows (reserved pages untouched cost nothing).
    out.reserve(std::size_t(std::min<std::uint64_t>(cap, length * kMostInflation + kStreamPiece)));
    const StreamWriter keep = [&](std::span<const std::uint8_t> piece) {
        const std::uint64_t room = cap - out.size();
        if (piece.size() > room) {
            out.insert(out.end(), piece.begin(), piece.begin() + std::ptrdiff_t(room));
            view.cut = true;
            return false;  // enough for the view: the rest is never read or inflated
        }
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    };
    const Streamed s = stream(decompress, keep);
    view.held = s.stored;
    view.pastEnd = s.stored < length;
    view.gzip = s.gzip;
    view.decompressed = s.decompressed;
    if (!s.decompressed || s.result.ok() || view.cut) return view;
    // The stream failed: the stored bytes are shown instead.
    view.decompressed = false;
    view.failed = true;
    view.cut = false;
    out.clear();
    out.shrink_to_fit();
    (void)stream(false, keep);
    return view;
}

}  // namespace

EntryView ShowEntry(const std::filesystem::path& package, const EntryRecord& e,
                    std::string_view gbkName, bool decompress, std::uint64_t cap) {
    return showStream(
        e.Length, gbkName, decompress, cap,
        [&](bool gunzip, const StreamWriter& out) { return StreamEntry(package, e, gunzip, out); });
}

EntryView ShowEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                    std::string_view gbkName, bool decompress, std::uint64_t cap) {
    return showStream(length, gbkName, decompress, cap, [&](bool gunzip, const StreamWriter& out) {
        return StreamEntry(source, offset, length, gunzip, out);
    });
}

}  // namespace pakscope::entry
