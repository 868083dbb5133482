// Comparing two packages: fields, entry matching, order, and content on worker threads.
#include "diff.h"

#include "files/regularfile.h"
#include "files/sha256.h"
#include "gzipbridge/engine.h"
#include "package/infofields.h"
#include "work/parallelfor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>

namespace pakscope::health {

namespace {

struct Side {
    explicit Side(const std::filesystem::path& path) : file(path) {}
    files::RegularFile file;
    LoadedPackage pkg;
    PackageInfoBlock block{};
};

// Reads one side; false after filling in why it cannot be compared.
bool readSide(Side& side, DiffStatus failure, PackageDiff& diff) {
    if (!side.file.ok()) {
        diff.status = failure;
        diff.loadStatus = LoadStatus::CannotOpen;
        diff.openError.number = side.file.errorNumber();
        diff.openError.notRegularFile =
            side.file.problem() == files::RegularFile::Problem::NotRegular;
        if (diff.openError.notRegularFile) {
            diff.reason = "not a regular file";
        } else {
            diff.reason = "cannot open";
            if (diff.openError.number != 0)
                diff.reason += std::string(": ") + std::strerror(diff.openError.number);
        }
        return false;
    }
    OpenedFileSource bytes(side.file);
    side.pkg = ReadPackage(bytes);
    if (side.pkg.status != LoadStatus::Ok) {
        diff.status = failure;
        diff.loadStatus = side.pkg.status;
        diff.reason = "not an MRP package";
        return false;
    }
    // A file that ends inside the block leaves the rest zero, on both sides alike.
    (void)side.file.readAt(side.block, kHeaderBytes);
    return true;
}

void compareNumber(const char* field, std::int64_t a, std::int64_t b,
                   std::vector<FieldChange>& out) {
    if (a == b) return;
    FieldChange c;
    c.field = field;
    c.numberA = a;
    c.numberB = b;
    out.push_back(std::move(c));
}

// The info block with the bytes that the named fields report blanked, so that what is left
// differs only where no field says so: each text and its NUL (as long as the longer side's),
// the five numbers, and each swapped copy that agrees with its number on both sides or did
// not change.
void blankReported(PackageInfoBlock& a, PackageInfoBlock& b) {
    for (const InfoText& t : kInfoTexts) {
        const std::size_t used = std::max(InfoTextBytes(a, t).size(), InfoTextBytes(b, t).size());
        const std::size_t n = std::min(used + 1, t.bytes);
        std::fill_n(a.begin() + std::ptrdiff_t(t.offset), n, 0);
        std::fill_n(b.begin() + std::ptrdiff_t(t.offset), n, 0);
    }
    const auto swappedAgrees = [](const PackageInfoBlock& block, std::size_t k) {
        const std::size_t s = info::kOtherValuesSwapped + 4 * k;
        const std::uint32_t swapped = std::uint32_t(block[s]) << 24 |
                                      std::uint32_t(block[s + 1]) << 16 |
                                      std::uint32_t(block[s + 2]) << 8 | block[s + 3];
        return swapped == GetWord(block, info::kOtherValues + 4 * k);
    };
    // A swapped copy left as it was while its number changed is the number's change alone.
    for (std::size_t k = 0; k < info::kOtherValueCount; ++k) {
        const std::size_t s = info::kOtherValuesSwapped + 4 * k;
        const bool untouched =
            std::equal(a.begin() + std::ptrdiff_t(s), a.begin() + std::ptrdiff_t(s + 4),
                       b.begin() + std::ptrdiff_t(s));
        if (untouched || (swappedAgrees(a, k) && swappedAgrees(b, k))) {
            PutWord(a, info::kOtherValuesSwapped + 4 * k, 0);
            PutWord(b, info::kOtherValuesSwapped + 4 * k, 0);
        }
    }
    std::fill_n(a.begin() + info::kOtherValues, 4 * info::kOtherValueCount, 0);
    std::fill_n(b.begin() + info::kOtherValues, 4 * info::kOtherValueCount, 0);
}

void compareFields(const Side& a, const Side& b, std::vector<FieldChange>& out) {
    compareNumber("HeaderSize", a.pkg.header.HeaderSize, b.pkg.header.HeaderSize, out);
    compareNumber("FileSize", a.pkg.header.FileSize, b.pkg.header.FileSize, out);
    compareNumber("InfoOffset", a.pkg.header.InfoOffset, b.pkg.header.InfoOffset, out);
    for (const InfoText& t : kInfoTexts) {
        std::string textA = InfoTextBytes(a.block, t);
        std::string textB = InfoTextBytes(b.block, t);
        if (textA == textB) continue;
        FieldChange c;
        c.kind = FieldChange::Kind::Text;
        c.field = t.key;
        c.bytesA = std::move(textA);
        c.bytesB = std::move(textB);
        out.push_back(std::move(c));
    }
    for (std::size_t k = 0; k < info::kOtherValueCount; ++k) {
        const std::string field = "values[" + std::to_string(k + 1) + "]";
        compareNumber(field.c_str(), InfoValue(a.block, k), InfoValue(b.block, k), out);
    }
    // What is left differs in runs; runs a few equal bytes apart make one change.
    PackageInfoBlock restA = a.block, restB = b.block;
    blankReported(restA, restB);
    constexpr std::size_t kJoin = 4;
    for (std::size_t at = 0; at < kInfoBlockBytes;) {
        if (restA[at] == restB[at]) {
            ++at;
            continue;
        }
        const std::size_t from = at;
        std::size_t to = at;
        for (std::size_t k = at + 1; k < kInfoBlockBytes && k <= to + kJoin; ++k)
            if (restA[k] != restB[k]) to = k;
        FieldChange c;
        c.kind = FieldChange::Kind::Bytes;
        c.field = "info raw bytes " + std::to_string(from) + ".." + std::to_string(to);
        c.bytesA.assign(a.block.begin() + std::ptrdiff_t(from),
                        a.block.begin() + std::ptrdiff_t(to + 1));
        c.bytesB.assign(b.block.begin() + std::ptrdiff_t(from),
                        b.block.begin() + std::ptrdiff_t(to + 1));
        out.push_back(std::move(c));
        at = to + 1;
    }
}

// Positions (in A order) of the matched pairs that lie on one longest run increasing in B too.
std::vector<bool> keptOrder(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    std::vector<std::size_t> tails;  // tails[len-1]: index of the pair ending the best run
    std::vector<std::ptrdiff_t> before(pairs.size(), -1);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), pairs[i].second,
                             [&](std::size_t t, std::size_t b) { return pairs[t].second < b; });
        if (at != tails.begin()) before[i] = std::ptrdiff_t(*(at - 1));
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<bool> kept(pairs.size(), false);
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()); i >= 0;
         i = before[std::size_t(i)])
        kept[std::size_t(i)] = true;
    return kept;
}

// ---- content ----------------------------------------------------------------------------

constexpr std::size_t kPiece = 64 * 1024;

struct Span {
    const files::RegularFile* file;
    std::uint64_t offset;
    std::uint64_t length;  // what the file holds of the entry's bytes
    bool pastEnd;
};

Span spanOf(const files::RegularFile& file, const EntryRecord& e) {
    const std::uint64_t size = file.size();
    const std::uint64_t held =
        e.Offset >= size ? 0 : std::min<std::uint64_t>(e.Length, size - e.Offset);
    return {&file, e.Offset, held, held < e.Length};
}

// What the workers of one comparison share: the stop flag and the budget of decompressed bytes.
struct Run {
    const CheckLimits& limits;
    UnpackBudget budget;
    std::atomic<bool> stopped{false};

    bool halted() {
        if (limits.stopped()) stopped = true;
        return stopped;
    }
};

struct Buffers {
    std::vector<std::uint8_t> a = std::vector<std::uint8_t>(kPiece);
    std::vector<std::uint8_t> b = std::vector<std::uint8_t>(kPiece);
    Gunzipper gunzipper;
};

// Calls work(k, buffers) for every k below `count` on up to `threads` threads (0: one per
// core), each with buffers of its own; stops handing out work once the run is halted.
void onWorkers(std::size_t count, unsigned threads, Run& run,
               const std::function<void(std::size_t, Buffers&)>& work) {
    work::ParallelFor<Buffers>(count, {threads, [&run] { return run.halted(); }}, work);
}

bool storedBytesEqual(const Span& a, const Span& b, Buffers& buf, Run& run) {
    if (a.length != b.length || a.pastEnd != b.pastEnd) return false;
    for (std::uint64_t at = 0; at < a.length;) {
        if (run.halted()) return false;
        const std::size_t n = std::size_t(std::min<std::uint64_t>(kPiece, a.length - at));
        if (a.file->readAt(std::span(buf.a).first(n), a.offset + at) != std::int64_t(n) ||
            b.file->readAt(std::span(buf.b).first(n), b.offset + at) != std::int64_t(n) ||
            std::memcmp(buf.a.data(), buf.b.data(), n) != 0)
            return false;
        at += n;
    }
    return true;
}

bool startsGzip(const Span& s) {
    std::uint8_t magic[2] = {0, 0};
    const std::size_t want = std::size_t(std::min<std::uint64_t>(s.length, 2));
    const std::int64_t got = s.file->readAt(std::span(magic, want), s.offset);
    return got == 2 && LooksLikeGzip(magic);
}

struct Digest {
    bool gzip = false;
    bool overBudget = false;  // the budget ran out before the stream was decompressed whole
    std::string hash;         // lower-case hex; empty when it could not be computed
    std::string failure;      // the stream did not decompress: why
};

void hashStored(const Span& s, std::vector<std::uint8_t>& piece, files::Sha256& hash, Run& run) {
    for (std::uint64_t at = 0; at < s.length && !run.halted();) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(kPiece, s.length - at));
        const std::int64_t got = s.file->readAt(std::span(piece).first(n), s.offset + at);
        if (got <= 0) break;
        hash.add(std::span(piece).first(std::size_t(got)));
        at += std::uint64_t(got);
    }
}

// The content's SHA-256: decompressed for gzip entries, stored bytes otherwise or when the
// stream does not decompress. The decompressed bytes are taken from the run's budget.
Digest digest(const Span& s, Buffers& buf, Run& run) {
    Digest d;
    files::Sha256 hash;
    d.gzip = startsGzip(s);
    if (d.gzip) {
        if (run.budget.reached()) {
            d.overBudget = true;
            return d;
        }
        std::uint64_t at = s.offset;
        const std::uint64_t end = s.offset + s.length;
        const StreamResult result = buf.gunzipper.run(
            [&](std::span<std::uint8_t> buffer) -> std::int64_t {
                if (run.halted()) return -1;
                const std::size_t n = std::size_t(std::min<std::uint64_t>(buffer.size(), end - at));
                if (n == 0) return 0;
                const std::int64_t read = s.file->readAt(buffer.first(n), at);
                if (read > 0) at += std::uint64_t(read);
                return read == 0 ? -1 : read;
            },
            [&](std::span<const std::uint8_t> out) {
                if (run.halted()) return false;
                if (!run.budget.take(out.size())) {
                    d.overBudget = true;
                    return false;
                }
                hash.add(out);
                return true;
            });
        if (result.ok()) {
            d.hash = hash.finish().value_or(std::string());
            return d;
        }
        if (d.overBudget || run.halted()) return d;
        d.failure = DescribeStream(result);
        static_cast<void>(hash.finish());  // starts the hash afresh for the stored bytes
    }
    hashStored(s, buf.a, hash, run);
    d.hash = hash.finish().value_or(std::string());
    return d;
}

enum class Content { Same, StoredDifferently, Changed, NotChecked };

struct PairResult {
    Content content = Content::Same;
    std::string storedA, storedB, note;
};

void addNote(std::string& note, const std::string& text) {
    if (!note.empty()) note += "; ";
    note += text;
}

PairResult judgePair(const Span& a, const Span& b, const Digest& da, const Digest& db) {
    PairResult r;
    if (da.overBudget || db.overBudget) {
        r.content = Content::NotChecked;
        r.note = NotCheckedReason(CheckState::BudgetReached);
        return r;
    }
    r.content =
        !da.hash.empty() && da.hash == db.hash ? Content::StoredDifferently : Content::Changed;
    r.storedA = da.gzip ? "gzip" : "plain";
    r.storedB = db.gzip ? "gzip" : "plain";
    if (a.pastEnd) addNote(r.note, "A's bytes run past the end of the package");
    if (b.pastEnd) addNote(r.note, "B's bytes run past the end of the package");
    if (!da.failure.empty())
        addNote(r.note,
                "A's stream does not decompress (" + da.failure + "), stored bytes compared");
    if (!db.failure.empty())
        addNote(r.note,
                "B's stream does not decompress (" + db.failure + "), stored bytes compared");
    return r;
}

// The matched pairs' contents. Pairs over the same bytes on both sides are compared once, and
// each side's distinct (Offset, Length) is decompressed and hashed once, however many pairs
// share it.
std::vector<PairResult>
compareContents(const Side& a, const Side& b,
                const std::vector<std::pair<std::size_t, std::size_t>>& pairs, unsigned threads,
                Run& run) {
    const auto entryA = [&](std::size_t k) -> const EntryRecord& {
        return a.pkg.catalogue.entries[pairs[k].first];
    };
    const auto entryB = [&](std::size_t k) -> const EntryRecord& {
        return b.pkg.catalogue.entries[pairs[k].second];
    };
    using Range = std::pair<std::uint64_t, std::uint64_t>;
    const auto rangeOf = [](const EntryRecord& e) { return Range{e.Offset, e.Length}; };

    // Distinct pairs of ranges; each pair points at its one.
    std::vector<std::size_t> uniqueOf(pairs.size());
    std::vector<std::size_t> firstPair;
    {
        std::map<std::pair<Range, Range>, std::size_t> seen;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const auto [it, fresh] =
                seen.emplace(std::pair{rangeOf(entryA(k)), rangeOf(entryB(k))}, firstPair.size());
            if (fresh) firstPair.push_back(k);
            uniqueOf[k] = it->second;
        }
    }
    // Stored bytes first: equal bytes are the same content, with nothing to decompress.
    std::vector<char> equal(firstPair.size(), 0);
    onWorkers(firstPair.size(), threads, run, [&](std::size_t u, Buffers& buf) {
        equal[u] = storedBytesEqual(spanOf(a.file, entryA(firstPair[u])),
                                    spanOf(b.file, entryB(firstPair[u])), buf, run);
    });

    // One digest per side and range that some differing pair needs.
    struct Job {
        const files::RegularFile* file;
        const EntryRecord* entry;
    };
    std::vector<Job> jobs;
    std::vector<std::pair<std::size_t, std::size_t>> jobsOf(firstPair.size());
    {
        std::map<std::pair<bool, Range>, std::size_t> seen;
        const auto jobFor = [&](bool sideB, const EntryRecord& e) {
            const auto [it, fresh] = seen.emplace(std::pair{sideB, rangeOf(e)}, jobs.size());
            if (fresh) jobs.push_back({sideB ? &b.file : &a.file, &e});
            return it->second;
        };
        for (std::size_t u = 0; u < firstPair.size(); ++u)
            if (!equal[u])
                jobsOf[u] = {jobFor(false, entryA(firstPair[u])),
                             jobFor(true, entryB(firstPair[u]))};
    }
    std::vector<Digest> digests(jobs.size());
    onWorkers(jobs.size(), threads, run, [&](std::size_t j, Buffers& buf) {
        digests[j] = digest(spanOf(*jobs[j].file, *jobs[j].entry), buf, run);
    });

    std::vector<PairResult> unique(firstPair.size());
    for (std::size_t u = 0; u < firstPair.size(); ++u)
        if (!equal[u])
            unique[u] = judgePair(spanOf(a.file, entryA(firstPair[u])),
                                  spanOf(b.file, entryB(firstPair[u])), digests[jobsOf[u].first],
                                  digests[jobsOf[u].second]);
    std::vector<PairResult> results(pairs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k)
        results[k] = unique[uniqueOf[k]];
    return results;
}

EntryChange change(EntryChangeKind kind, std::string_view name, std::optional<std::size_t> a,
                   std::optional<std::size_t> b) {
    EntryChange c;
    c.kind = kind;
    c.name = std::string(name);
    if (a) c.a = *a + 1;
    if (b) c.b = *b + 1;
    return c;
}

void compareEntries(const Side& a, const Side& b, unsigned threads, Run& run,
                    std::vector<EntryChange>& out) {
    const std::size_t countA = a.pkg.catalogue.count(), countB = b.pkg.catalogue.count();
    // The k-th entry of a name in A meets the k-th entry of that name in B.
    std::unordered_map<std::string_view, std::vector<std::size_t>> inB;
    for (std::size_t j = countB; j-- > 0;)
        inB[b.pkg.name(j)].push_back(j);  // last first: taken from the back in order
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<bool> matchedB(countB, false);
    for (std::size_t i = 0; i < countA; ++i) {
        const auto found = inB.find(a.pkg.name(i));
        if (found == inB.end() || found->second.empty()) {
            out.push_back(change(EntryChangeKind::OnlyInA, a.pkg.name(i), i, std::nullopt));
            continue;
        }
        pairs.emplace_back(i, found->second.back());
        matchedB[found->second.back()] = true;
        found->second.pop_back();
    }
    for (std::size_t j = 0; j < countB; ++j)
        if (!matchedB[j])
            out.push_back(change(EntryChangeKind::OnlyInB, b.pkg.name(j), std::nullopt, j));

    const std::vector<bool> kept = keptOrder(pairs);
    const std::vector<PairResult> contents = compareContents(a, b, pairs, threads, run);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [i, j] = pairs[k];
        const std::string_view name = a.pkg.name(i);
        if (!kept[k]) out.push_back(change(EntryChangeKind::Moved, name, i, j));
        const PairResult& r = contents[k];
        if (r.content != Content::Same) {
            const EntryChangeKind kind =
                r.content == Content::Changed      ? EntryChangeKind::ContentChanged
                : r.content == Content::NotChecked ? EntryChangeKind::NotChecked
                                                   : EntryChangeKind::StoredDifferently;
            EntryChange c = change(kind, name, i, j);
            c.storedA = r.storedA;
            c.storedB = r.storedB;
            c.note = r.note;
            out.push_back(std::move(c));
        }
        const std::uint32_t extraA = a.pkg.catalogue.entries[i].Extra;
        const std::uint32_t extraB = b.pkg.catalogue.entries[j].Extra;
        if (extraA != extraB) {
            EntryChange c = change(EntryChangeKind::Extra, name, i, j);
            c.extraA = extraA;
            c.extraB = extraB;
            out.push_back(std::move(c));
        }
    }
}

}  // namespace

PackageDiff DiffPackages(const std::filesystem::path& a, const std::filesystem::path& b,
                         unsigned threads, const CheckLimits& limits) {
    PackageDiff diff;
    Side sideA(a);
    if (!readSide(sideA, DiffStatus::AUnreadable, diff)) return diff;
    Side sideB(b);
    if (!readSide(sideB, DiffStatus::BUnreadable, diff)) return diff;
    diff.walkEndA = sideA.pkg.walkEnd;
    diff.walkEndB = sideB.pkg.walkEnd;
    diff.countA = sideA.pkg.catalogue.count();
    diff.countB = sideB.pkg.catalogue.count();
    compareFields(sideA, sideB, diff.fields);
    Run run{limits, UnpackBudget(limits.maxUnpacked)};
    compareEntries(sideA, sideB, threads, run, diff.entries);
    diff.stopped = run.stopped;
    return diff;
}

}  // namespace pakscope::health
