#pragma once
// Searching one entry: exactly the bytes the main window shows for it (entry::ShowEntry), read
// and decompressed in pieces and never held whole. Those are the stored bytes; for gzip data
// (1F 8B) the decompressed stream, up to the bound (entry::kInspectCap, as in the window); and
// when the stream does not decompress before the bound, the stored bytes again, as the window
// then shows them. Offsets are offsets in those bytes.
//
// A gzip entry's matches are held until its stream has proved sound (at most kHeldMatches;
// past them the stream is decompressed a second time for the rest), so a damaged stream never
// hands out a match from what it decompressed to before it failed.
//
// Made for a worker thread: nothing global, the stop flag is asked between pieces (also inside
// a long decompression), and matches go to the sink as they are known.

#include "entry/showentry.h"
#include "package/loader.h"
#include "pattern.h"
#include "scanner.h"

#include <atomic>
#include <cstdint>

namespace pakscope::search {

// Matches of a gzip entry held while its stream is not yet known to be sound.
inline constexpr std::size_t kHeldMatches = 4096;

struct SearchOptions {
    const std::atomic_bool* stop = nullptr;    // once raised, the search ends at the next piece
    std::uint64_t bound = entry::kInspectCap;  // bytes of what an entry shows that are searched
};

struct EntryResult {
    bool readable = true;        // false: a read failed (or the file shrank): no match told
    bool stopped = false;        // the stop flag ended the search of this entry
    bool decompressed = false;   // the decompressed stream was searched
    bool storedInstead = false;  // gzip data that does not decompress: the stored bytes were
    bool bounded = false;        // what the entry shows runs past the bound, which ended it
    std::uint64_t searched = 0;  // bytes searched (of the last pass)
    std::uint64_t matches = 0;   // matches handed to the sink
};

// Searches entries one after the other with one set of buffers (one per thread).
class EntrySearcher {
public:
    // The pattern must outlive the searcher.
    EntrySearcher(const Pattern& pattern, SearchOptions options = {});

    // The entry whose stored bytes are `length` bytes of `source` from `offset` (as far as the
    // source holds them); its matches carry `entry`.
    [[nodiscard]] EntryResult search(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                                     std::size_t entry, const MatchSink& sink);

private:
    struct Pass {
        entry::Streamed streamed;
        bool stopped = false;
        bool bounded = false;
        std::uint64_t searched = 0;
    };
    [[nodiscard]] Pass pass(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                            std::size_t entry, bool decompress, const MatchSink& sink);
    [[nodiscard]] bool stopRequested() const;

    SearchOptions m_options;
    Scanner m_scanner;
    std::vector<Match> m_held;
};

// One entry with a searcher of its own: for an entry's new bytes before they are saved.
[[nodiscard]] EntryResult SearchEntry(ByteSource& source, std::uint64_t offset,
                                      std::uint64_t length, std::size_t entry,
                                      const Pattern& pattern, const MatchSink& sink,
                                      const SearchOptions& options = {});

}  // namespace pakscope::search
