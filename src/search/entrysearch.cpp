#include "entrysearch.h"

#include <array>

namespace pakscope::search {

namespace {

// A source that reads nothing once the stop flag is raised: a stream that consumes much input
// for little output (empty members, a long damaged run) still ends soon after a stop.
class StoppableSource final : public ByteSource {
public:
    StoppableSource(ByteSource& source, const std::atomic_bool* stop)
        : m_source(source), m_stop(stop) {}
    std::uint64_t size() const override { return m_source.size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) return 0;
        return m_source.read(offset, out);
    }

private:
    ByteSource& m_source;
    const std::atomic_bool* m_stop;
};

}  // namespace

EntrySearcher::EntrySearcher(const Pattern& pattern, SearchOptions options)
    : m_options(options), m_scanner(pattern) {}

bool EntrySearcher::stopRequested() const {
    return m_options.stop != nullptr && m_options.stop->load(std::memory_order_relaxed);
}

// One run over what the entry shows (decompressed or stored), up to the bound.
EntrySearcher::Pass EntrySearcher::pass(ByteSource& source, std::uint64_t offset,
                                        std::uint64_t length, std::size_t entry, bool decompress,
                                        const MatchSink& sink) {
    Pass p;
    m_scanner.start(entry);
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        if (stopRequested()) {
            p.stopped = true;
            return false;
        }
        const std::uint64_t room = m_options.bound - p.searched;
        if (piece.size() > room) {
            piece = piece.first(std::size_t(room));
            p.bounded = true;  // the rest is never read or inflated
        }
        p.searched += piece.size();
        m_scanner.feed(piece, sink);
        return !p.bounded;
    };
    p.streamed = entry::StreamEntry(source, offset, length, decompress, writer);
    if (stopRequested()) p.stopped = true;  // also when the stop refused a read
    if (!p.stopped && p.streamed.readable) m_scanner.finish(sink);
    return p;
}

EntryResult EntrySearcher::search(ByteSource& file, std::uint64_t offset, std::uint64_t length,
                                  std::size_t entry, const MatchSink& sink) {
    StoppableSource source(file, m_options.stop);
    EntryResult r;
    const MatchSink tell = [&](const Match& m) {
        ++r.matches;
        sink(m);
    };
    const auto finished = [&r](const Pass& p) {
        r.stopped = p.stopped;
        r.readable = p.stopped || p.streamed.readable;
        r.bounded = p.bounded;
        r.searched = p.searched;
        return r;
    };

    std::array<std::uint8_t, 2> head{};
    const bool gzip = length >= 2 && source.read(offset, head) == 2 && LooksLikeGzip(head);
    if (!gzip) return finished(pass(source, offset, length, entry, false, tell));

    // The stream's matches wait until it has decompressed soundly (or reached the bound).
    std::size_t held = 0;
    bool overflow = false;
    const MatchSink hold = [&](const Match& m) {
        if (held == kHeldMatches) {
            overflow = true;
        } else if (held < m_held.size()) {
            m_held[held++] = m;  // reuses the context's buffer
        } else {
            m_held.push_back(m);
            ++held;
        }
    };
    const Pass first = pass(source, offset, length, entry, true, hold);
    if (first.stopped || !first.streamed.readable) return finished(first);
    if (!first.streamed.result.ok() && !first.bounded) {
        r.storedInstead = true;  // the window shows the stored bytes of a failed stream
        return finished(pass(source, offset, length, entry, false, tell));
    }
    r.decompressed = true;
    for (std::size_t k = 0; k < held; ++k)
        tell(m_held[k]);
    if (!overflow) return finished(first);

    // More matches than are held: the stream again, telling those after the held ones.
    std::size_t skip = held;
    const MatchSink rest = [&](const Match& m) {
        if (skip > 0) {
            --skip;
        } else {
            tell(m);
        }
    };
    const Pass again = pass(source, offset, length, entry, true, rest);
    finished(again);
    // The same bytes decompressed differently: the file changed under the search.
    if (!again.stopped && !again.streamed.result.ok() && !again.bounded) r.readable = false;
    return r;
}

EntryResult SearchEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                        std::size_t entry, const Pattern& pattern, const MatchSink& sink,
                        const SearchOptions& options) {
    return EntrySearcher(pattern, options).search(source, offset, length, entry, sink);
}

}  // namespace pakscope::search
