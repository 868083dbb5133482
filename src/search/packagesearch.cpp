/*
 * Runs one searcher, and so one set of buffers, over the catalogue in order, handing matches to
 * the sink as they come while totals gather in the result. A package that fails to open or load
 * returns before any callback runs.
 */
#include "packagesearch.h"

namespace pakscope::search {

PackageResult SearchPackage(const std::filesystem::path& path, const Pattern& pattern,
                            const PackageSink& sink, const SearchOptions& options) {
    PackageResult result;
    const auto file = FileSource::open(path, &result.openError);
    if (!file) return result;
    const LoadedPackage package = ReadPackage(*file);
    result.status = package.status;
    result.walkEnd = package.walkEnd;
    result.entries = package.catalogue.count();
    if (package.status != LoadStatus::Ok) return result;
    if (sink.opened) sink.opened(package);

    // Calling an empty std::function throws, so the optional callback is tested here.
    const MatchSink tell = [&](const Match& m) {
        if (sink.match) sink.match(m);
    };
    EntrySearcher searcher(pattern, options);
    for (std::size_t k = 0; k < package.catalogue.count(); ++k) {
        const EntryRecord& e = package.catalogue.entries[k];
        const EntryResult r = searcher.search(*file, e.Offset, e.Length, k, tell);
        result.matches += r.matches;
        // A stopped entry gets no entryDone call, but the matches it already told stay counted.
        if (r.stopped) {
            result.stopped = true;
            break;
        }
        if (!r.readable) result.unreadable.push_back(k);
        if (sink.entryDone) sink.entryDone(k, r);
    }
    return result;
}

}  // namespace pakscope::search
