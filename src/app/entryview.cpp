#include "entryview.h"

#include "gzipbridge/engine.h"
#include "gzipbridge/files.h"

#include <algorithm>
#include <array>

namespace pakscope {

namespace {

// The first `cap` stored bytes; `cut` when the file holds more of the entry.
std::vector<std::uint8_t> readStored(const std::filesystem::path& package, std::uint32_t offset,
                                     std::uint32_t length, std::uint64_t cap, bool& cut) {
    auto stored = ReadEntryBytes(package, offset, std::min<std::uint64_t>(length, cap + 1));
    if (!stored) return {};
    cut = stored->size() > cap;
    if (cut) stored->resize(std::size_t(cap));
    return std::move(*stored);
}

// Deflate gives at most 1032 bytes out per byte in: no stream of `length` bytes can need more
// room than that, so small entries never reserve the whole cap.
constexpr std::uint64_t kMostInflation = 1032;

}  // namespace

EntryView LoadEntryView(const std::filesystem::path& package, std::uint32_t offset,
                        std::uint32_t length, bool decompressGzip, std::uint64_t cap) {
    EntryView view;
    view.bytes = std::make_shared<std::vector<std::uint8_t>>();

    if (decompressGzip) {
        std::array<std::uint8_t, 2> head{};
        if (length >= 2 && ReadFileRange(head, offset, package) == 2 && LooksLikeGzip(head)) {
            view.gzip = true;
            std::vector<std::uint8_t>& out = *view.bytes;
            // One reservation up front: the buffer never moves while it fills, so the peak
            // stays at what the stream really holds (reserved pages untouched cost nothing).
            out.reserve(std::size_t(
                std::min<std::uint64_t>(cap, std::uint64_t(length) * kMostInflation + kStreamPiece)));
            std::uint64_t pos = 0;
            const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
                const std::uint64_t want = std::min<std::uint64_t>(buffer.size(), length - pos);
                if (want == 0) return 0;
                const std::int64_t n = ReadFileRange(buffer.first(std::size_t(want)), offset + pos, package);
                if (n > 0) pos += std::uint64_t(n);
                return n;
            };
            bool capped = false;
            const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
                const std::uint64_t room = cap - out.size();
                if (piece.size() > room) {
                    out.insert(out.end(), piece.begin(), piece.begin() + std::ptrdiff_t(room));
                    capped = true;
                    return false;  // enough for the view: the rest is never inflated
                }
                out.insert(out.end(), piece.begin(), piece.end());
                return true;
            };
            const StreamResult r = GunzipStream(reader, writer);
            if (r.ok() || (r.status == StreamStatus::Stopped && capped)) {
                view.decompressed = true;
                view.cut = capped;
                return view;
            }
            view.failed = true;
            out.clear();
            out.shrink_to_fit();
        }
    }

    *view.bytes = readStored(package, offset, length, cap, view.cut);
    view.gzip = LooksLikeGzip(*view.bytes);
    return view;
}

}  // namespace pakscope
