// Stream checks of a package's entries, over a few worker threads.
#include "streams.h"

#include "files/regularfile.h"
#include "work/parallelfor.h"

#include <algorithm>
#include <atomic>
#include <map>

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

// A state of Checked gives an empty string, not a null pointer, so the result can be used as text
// in every case.
const char* NotCheckedReason(CheckState state) {
    switch (state) {
    case CheckState::Checked:
        return "";
    case CheckState::Stopped:
        return "stopped";
    case CheckState::BudgetReached:
        break;
    }
    return "budget reached";
}

// A refused take() still adds to m_used, so the count can pass m_max; the test keeps the
// subtraction from wrapping. The answer is a snapshot, and a later take() of that many bytes may
// still fail.
std::uint64_t UnpackBudget::left() const {
    const std::uint64_t used = m_used.load(std::memory_order_relaxed);
    return reached() || used >= m_max ? 0 : m_max - used;
}

// fetch_add hands each thread its own `before`, so two threads cannot both get the last bytes.
// Relaxed order is enough because the counters guard no other data.
bool UnpackBudget::take(std::uint64_t bytes) {
    if (m_reached.load(std::memory_order_relaxed)) return false;
    const std::uint64_t before = m_used.fetch_add(bytes, std::memory_order_relaxed);
    // With a maximum of 100 and 90 used, taking 10 succeeds and taking 20 fails, as 20 > 100 - 90.
    // The first test keeps that subtraction from wrapping once an earlier refusal has pushed the
    // count past the maximum, and `before + bytes` is never formed, so it cannot overflow.
    if (before > m_max || bytes > m_max - before) {
        m_reached.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

// The cheap answers come first: the magic, the bounds, then plain data. Only a gzip stream inside
// the file reaches the stop flag, the budget and the Gunzipper.
StreamCheck CheckStream(const files::RegularFile& file, std::uint64_t offset, std::uint64_t length,
                        Gunzipper& gunzipper, const CheckLimits& limits, UnpackBudget* budget) {
    StreamCheck check;
    std::uint8_t magic[2] = {0, 0};
    // An entry of 0 or 1 bytes must not read into its neighbour's bytes.
    const std::size_t want = std::size_t(std::min<std::uint64_t>(length, 2));
    const std::int64_t got = file.readAt(std::span(magic, want), offset);
    if (got < 0) {
        check.health = StreamHealth::Unreadable;
        check.reason = "read error";
        return check;
    }
    // Only the bytes really read are looked at. `stored` is set before the bounds check, so an
    // entry that runs past the end still shows how it is stored.
    if (LooksLikeGzip(std::span<const std::uint8_t>(magic, std::size_t(got))))
        check.stored = Stored::Gzip;
    const std::uint64_t size = file.size();
    // Written without `offset + length`, which could wrap. For a size of 100, offset 90 and length
    // 20, 20 > 10 makes the entry unreadable.
    if (offset > size || length > size - offset) {
        check.health = StreamHealth::Unreadable;
        check.reason = "runs past the end of the package";
        return check;
    }
    // Plain data has nothing to unpack, so it counts as checked even when the budget is spent or a
    // stop is raised.
    if (check.stored == Stored::Plain) return check;

    const auto halted = [&limits] { return limits.stopped(); };
    if (halted()) {
        check.state = CheckState::Stopped;
        return check;
    }
    if (budget && budget->reached()) {
        check.state = CheckState::BudgetReached;
        return check;
    }
    // The flag is read before every piece read and written, so a stream that gives little
    // output for much input stops as soon as one that gives much.
    bool stoppedReading = false;
    // The writer returns false both for a stop and for a spent budget; this flag tells them apart
    // once the run has ended.
    bool overBudget = false;
    std::uint64_t at = offset;
    const std::uint64_t end = offset + length;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        if (halted()) {
            stoppedReading = true;
            return -1;
        }
        // Capped at the entry's end, so the Gunzipper never sees bytes that follow the entry.
        // Returning 0 means the end of the stream.
        const std::size_t n = std::size_t(std::min<std::uint64_t>(buffer.size(), end - at));
        if (n == 0) return 0;
        const std::int64_t read = file.readAt(buffer.first(n), at);
        if (read > 0) at += std::uint64_t(read);
        // A read of 0 bytes before `end` must not pass for the end of the stream, or the entry
        // would be judged by its shortened data.
        return read == 0 ? -1 : read;  // the file was cut while we read it
    };
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        if (halted()) return false;
        // The stop is asked first, so a stopped run takes nothing more from the shared budget.
        if (budget && !budget->take(piece.size())) {
            overBudget = true;
            return false;
        }
        return true;
    };
    // A stream of modest size is read whole and inflated in one go, which is much faster, into
    // no more room than the budget has left; when the read falls short it streams as before.
    std::vector<std::uint8_t> whole;
    if (length <= kWholeStored) {
        whole.resize(std::size_t(length));
        // Read piece by piece through `reader`, so the stop flag is still asked between pieces.
        for (std::size_t got = 0; got < whole.size();) {
            const std::size_t want = std::min(kStreamPiece, whole.size() - got);
            const std::int64_t n = reader(std::span(whole).subspan(got, want));
            if (n <= 0) {
                // `reader` has moved `at` and may have set the flag, so both go back before the
                // streaming run starts again at the entry's first byte. If the stop is still
                // raised, the first read there sets the flag again.
                whole.clear();
                at = offset;
                stoppedReading = false;
                break;
            }
            got += std::size_t(n);
        }
    }
    // An empty `whole` stands for both a stream too long to hold and a read that fell short. The
    // room given by left() may shrink while other threads work, so `writer` still takes each piece
    // from the budget.
    const StreamResult result =
        whole.empty() ? gunzipper.run(reader, writer)
                      : gunzipper.run(whole, writer, budget ? budget->left() : kWholeMember);
    switch (result.status) {
    case StreamStatus::Ok:
        // Set for a stream with trailing bytes too, since its gzip part did decompress.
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
        check.state = overBudget ? CheckState::BudgetReached : CheckState::Stopped;
        break;
    case StreamStatus::ReadFailed:
        // `reader` returns -1 for a stop as well as for an error. A stop must not be reported as a
        // fault of the package.
        if (stoppedReading) {
            check.state = CheckState::Stopped;
            break;
        }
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
                          const CheckLimits& limits, unsigned threads) {
    // The distinct ranges in order of first use; each entry points at its range's check.
    std::vector<std::size_t> rangeOf(entries.size());
    std::vector<std::size_t> firstEntry;
    {
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> seen;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            // emplace keeps the first index given to a range. Entries at (100, 50), (200, 50) and
            // (100, 50) give rangeOf 0, 1, 0 and firstEntry 0, 1, so the shared range is unpacked,
            // and charged to the budget, once.
            const auto [it, fresh] = seen.emplace(
                std::pair{std::uint64_t(entries[k].Offset), entries[k].Length}, firstEntry.size());
            if (fresh) firstEntry.push_back(k);
            rangeOf[k] = it->second;
        }
    }
    std::vector<StreamCheck> ranges(firstEntry.size());
    for (StreamCheck& c : ranges)
        c.state = CheckState::Stopped;  // until a worker gets to it

    UnpackBudget budget(limits.maxUnpacked);
    // Atomic because several workers may set it. It only ever goes from false to true.
    std::atomic<bool> stopped{false};
    const auto halted = [&] {
        if (!limits.stopped()) return false;
        stopped = true;
        return true;
    };
    // Each call writes its own element of `ranges` and nothing else there, so the results need no
    // lock.
    work::ParallelFor<Gunzipper>(
        ranges.size(), {threads, halted}, [&](std::size_t r, Gunzipper& gunzipper) {
            const EntryRecord& e = entries[firstEntry[r]];
            ranges[r] = CheckStream(file, e.Offset, e.Length, gunzipper, limits, &budget);
            // CheckStream() asks `limits` itself, not `halted`, so a stop it sees must be noted
            // here.
            if (ranges[r].state == CheckState::Stopped) stopped = true;
        });
    // A stop raised once every range was handed out still leaves the run incomplete.
    (void)halted();

    StreamChecks out;
    out.checks.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        out.checks.push_back(ranges[rangeOf[k]]);
        out.budgetReached =
            out.budgetReached || out.checks.back().state == CheckState::BudgetReached;
    }
    out.complete = !stopped;
    return out;
}

StreamChecks CheckStreams(const std::filesystem::path& package,
                          std::span<const EntryRecord> entries, const CheckLimits& limits,
                          unsigned threads) {
    const files::RegularFile file(package);
    if (!file.ok()) {
        StreamChecks out;
        out.checks.resize(entries.size());
        for (StreamCheck& c : out.checks) {
            c.health = StreamHealth::Unreadable;
            c.reason = "cannot open the package";
        }
        // `complete` stays true: every entry has its answer, and no stop cut the run short.
        return out;
    }
    return CheckStreams(file, entries, limits, threads);
}

}  // namespace pakscope::health
