// Stream checks of a package's entries, over a few worker threads.
#include "streams.h"

#include "files/regularfile.h"

#include <algorithm>
#include <thread>

namespace pakscope::health {

const char* StoredName(Stored stored) {
    return stored == Stored::Gzip ? "gzip" : "plain";
}

const char* HealthName(StreamHealth health) {
    switch (health) {
    case StreamHealth::Sound:
        return "sound";
    case StreamHealth::Trailing:
        return "trailing bytes";
    case StreamHealth::Damaged:
        return "damaged";
    case StreamHealth::CutShort:
        return "cut short";
    case StreamHealth::Unreadable:
        break;
    }
    return "unreadable";
}

StreamCheck CheckStream(const files::RegularFile& file, std::uint64_t offset, std::uint64_t length,
                        Gunzipper& gunzipper, const std::atomic<bool>* stop) {
    StreamCheck check;
    std::uint8_t magic[2] = {0, 0};
    const std::size_t want = std::size_t(std::min<std::uint64_t>(length, 2));
    const std::int64_t got = file.readAt(std::span(magic, want), offset);
    if (got < 0) {
        check.health = StreamHealth::Unreadable;
        check.reason = "read error";
        return check;
    }
    if (LooksLikeGzip(std::span<const std::uint8_t>(magic, std::size_t(got))))
        check.stored = Stored::Gzip;
    const std::uint64_t size = file.size();
    if (offset > size || length > size - offset) {
        check.health = StreamHealth::Unreadable;
        check.reason = "runs past the end of the package";
        return check;
    }
    if (check.stored == Stored::Plain) return check;

    std::uint64_t at = offset;
    const std::uint64_t end = offset + length;
    const StreamResult result = gunzipper.run(
        [&](std::span<std::uint8_t> buffer) -> std::int64_t {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(buffer.size(), end - at));
            if (n == 0) return 0;
            const std::int64_t read = file.readAt(buffer.first(n), at);
            if (read > 0) at += std::uint64_t(read);
            return read == 0 ? -1 : read;  // the file was cut while we read it
        },
        [stop](std::span<const std::uint8_t>) {
            return !stop || !stop->load(std::memory_order_relaxed);
        });
    switch (result.status) {
    case StreamStatus::Ok:
        check.unpacked = result.bytesOut;
        if (result.trailing) {
            check.health = StreamHealth::Trailing;
            check.reason = "bytes after the gzip stream";
        }
        break;
    case StreamStatus::CutShort:
        check.health = StreamHealth::CutShort;
        check.reason = DescribeStream(result);
        break;
    case StreamStatus::Stopped:
        break;
    case StreamStatus::ReadFailed:
        check.health = StreamHealth::Unreadable;
        check.reason = "read error";
        break;
    default:
        check.health = StreamHealth::Damaged;
        check.reason = DescribeStream(result);
        break;
    }
    return check;
}

StreamChecks CheckStreams(const files::RegularFile& file, std::span<const EntryRecord> entries,
                          const std::atomic<bool>* stop, unsigned threads) {
    StreamChecks out;
    out.checks.resize(entries.size());
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(1, entries.size())));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        Gunzipper gunzipper;
        for (;;) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::size_t k = next.fetch_add(1);
            if (k >= entries.size()) return;
            out.checks[k] =
                CheckStream(file, entries[k].Offset, entries[k].Length, gunzipper, stop);
        }
    };
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(work);
        work();
    }
    out.complete = !stopped;
    return out;
}

StreamChecks CheckStreams(const std::filesystem::path& package,
                          std::span<const EntryRecord> entries, const std::atomic<bool>* stop,
                          unsigned threads) {
    const files::RegularFile file(package);
    if (!file.ok()) {
        StreamChecks out;
        out.checks.resize(entries.size());
        for (StreamCheck& c : out.checks) {
            c.health = StreamHealth::Unreadable;
            c.reason = "cannot open the package";
        }
        return out;
    }
    return CheckStreams(file, entries, stop, threads);
}

}  // namespace pakscope::health
