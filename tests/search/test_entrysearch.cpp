// Searching entries and packages: exactly the bytes the main window shows (judged against
// entry::ShowEntry), in pieces, up to the bound; damaged streams, unreadable bytes, unreadable
// packages and the stop flag.
#include "entry/showentry.h"
#include "fixtures.h"
#include "found.h"
#include "gzipbridge/engine.h"
#include "search/entrysearch.h"
#include "search/packagesearch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>

using namespace pakscope;
using namespace pakscope::search;
using fixtures::Bytes;

namespace {

const Pattern& needle() {
    static const Pattern p = *TextPattern("needle", Encodings::Both, false).pattern;
    return p;
}

// `size` bytes of filler text with "needle" written at each of `at`.
Bytes textWith(std::size_t size, const std::vector<std::size_t>& at) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = std::uint8_t('a' + (i * 7 + i / 97) % 13);  // a..m: never spells "needle"
    for (const std::size_t k : at)
        std::copy_n("needle", 6, b.begin() + std::ptrdiff_t(k));
    return b;
}

// One gzip member of 64 MiB of zeros (some 64 KiB), made once.
const Bytes& zeroMember() {
    static const Bytes member = GzipBytes(Bytes(std::size_t(64) << 20, 0));
    return member;
}

Bytes damaged(Bytes gz) {
    gz[gz.size() - 8] ^= 0xFF;  // the CRC-32
    return gz;
}

struct Searched {
    EntryResult result;
    std::vector<std::string> found;
};

Searched searchBytes(const Bytes& stored, const Pattern& pattern = needle(),
                     SearchOptions options = {}, std::uint64_t length = 0) {
    MemorySource source(stored);
    Searched s;
    s.result = SearchEntry(
        source, 0, length ? length : stored.size(), 7, pattern,
        [&](const Match& m) {
            EXPECT_EQ(m.entry, 7u);
            s.found.push_back(found::withContext(m));
        },
        options);
    return s;
}

// The matches in what the window shows for the same bytes, found in one piece.
std::vector<std::string> inWindow(const Bytes& stored, std::uint64_t length, std::uint64_t bound,
                                  const Pattern& pattern = needle()) {
    MemorySource source(stored);
    const entry::EntryView view = entry::ShowEntry(source, 0, length, "e.txt", true, bound);
    return found::scan(pattern, *view.bytes);
}

}  // namespace

TEST(SearchEntry, SearchesWhatTheWindowShows) {
    // Needles across the pieces the bytes are read and inflated in, at the edges of the entry.
    const std::size_t piece = kStreamPiece;
    const Bytes big =
        textWith(2 * piece + 1000, {0, 10, piece - 3, 2 * piece - 1, 2 * piece + 994});
    const Bytes many = textWith(kHeldMatches * 8 + 100, [] {
        std::vector<std::size_t> at;
        for (std::size_t k = 0; k < kHeldMatches + 5; ++k)
            at.push_back(k * 8);
        return at;
    }());
    const Bytes small = textWith(2000, {990, 997, 1500});
    struct Case {
        const char* what;
        Bytes stored;
        std::uint64_t length;  // 0: the stored bytes whole
        std::uint64_t bound;
        std::size_t matches;
        bool decompressed, storedInstead, bounded;
    };
    const std::uint64_t all = entry::kInspectCap;
    const std::vector<Case> cases = {
        {"stored over pieces", big, 0, all, 5, false, false, false},
        {"gzip over pieces", GzipBytes(big), 0, all, 5, true, false, false},
        {"damaged gzip: the stored bytes", damaged(GzipBytes(big)), 0, all, 0, false, true, false},
        {"more matches than are held", GzipBytes(many), 0, all, kHeldMatches + 5, true, false,
         false},
        {"damaged, more than are held", damaged(GzipBytes(many)), 0, all, 0, false, true, false},
        // A match that runs over the bound is not in what is shown.
        {"gzip bounded", GzipBytes(small), 0, 1000, 1, true, false, true},
        {"stored bounded", small, 0, 1003, 2, false, false, true},
        // The bound comes before the damage: the stream is never read that far.
        {"bounded before the damage", damaged(GzipBytes(big)), 0, 100, 2, true, false, true},
        {"stored past the end of the file", small, 3000, all, 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t length = c.length ? c.length : c.stored.size();
        const Searched s = searchBytes(c.stored, needle(), {nullptr, c.bound}, length);
        EXPECT_EQ(s.found, inWindow(c.stored, length, c.bound));
        EXPECT_EQ(s.found.size(), c.matches);
        EXPECT_EQ(s.result.matches, c.matches);
        EXPECT_TRUE(s.result.readable);
        EXPECT_FALSE(s.result.stopped);
        EXPECT_EQ(s.result.decompressed, c.decompressed);
        EXPECT_EQ(s.result.storedInstead, c.storedInstead);
        EXPECT_EQ(s.result.bounded, c.bounded);
    }
}

TEST(SearchEntry, AFailedStreamTellsOnlyWhatIsStored) {
    // The decompressed bytes hold the needle; the stored ones hold 1F 8B at their start.
    const Bytes sound = GzipBytes(textWith(500, {100}));
    const Pattern gzipMagic = *HexPattern("1F 8B", false).pattern;
    EXPECT_EQ(searchBytes(sound).found.size(), 1u);
    EXPECT_TRUE(searchBytes(sound, gzipMagic).found.empty());
    EXPECT_TRUE(searchBytes(damaged(sound)).found.empty());
    const Searched stored = searchBytes(damaged(sound), gzipMagic);
    ASSERT_EQ(stored.found.size(), 1u);
    EXPECT_EQ(stored.found[0].substr(0, 6), "0:hex ");
}

TEST(SearchEntry, TheBoundHoldsAgainstABomb) {
    // 256 MiB of zeros, then a needle: past the bound, never inflated nor found.
    Bytes stream = fixtures::repeatedMember(zeroMember(), 4);
    const Bytes last = GzipBytes(fixtures::text("needle"));
    stream.insert(stream.end(), last.begin(), last.end());
    const Searched s = searchBytes(stream);
    EXPECT_TRUE(s.found.empty());
    EXPECT_TRUE(s.result.decompressed);
    EXPECT_TRUE(s.result.bounded);
    EXPECT_EQ(s.result.searched, entry::kInspectCap);
}

namespace {

// A source whose reads fail from `failAt` on, or that raises `stop` once it is read there.
class TroubledSource final : public ByteSource {
public:
    TroubledSource(const Bytes& bytes, std::uint64_t failAt, std::atomic_bool* stop = nullptr)
        : m_memory(bytes), m_failAt(failAt), m_stop(stop) {}
    std::uint64_t size() const override { return m_memory.size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset + out.size() > m_failAt) {
            if (m_stop == nullptr) return 0;
            m_stop->store(true);
        }
        return m_memory.read(offset, out);
    }

private:
    MemorySource m_memory;
    std::uint64_t m_failAt;
    std::atomic_bool* m_stop;
};

}  // namespace

TEST(SearchEntry, UnreadableBytesAndTheStopFlag) {
    const std::size_t piece = kStreamPiece;
    const Bytes plain = textWith(3 * piece, {10, piece + 10, 2 * piece + 10});
    const Bytes gz = GzipBytes(plain);
    for (const Bytes* stored : {&plain, &gz}) {
        SCOPED_TRACE(stored == &gz ? "gzip" : "stored");
        // A read that fails half way: the entry is unreadable; a stream tells nothing.
        TroubledSource failing(*stored, stored->size() / 2);
        std::size_t told = 0;
        const EntryResult r =
            SearchEntry(failing, 0, stored->size(), 0, needle(), [&](const Match&) { ++told; });
        EXPECT_FALSE(r.readable);
        EXPECT_FALSE(r.stopped);
        if (stored == &gz) {
            EXPECT_EQ(told, 0u);
        }
    }

    // Raised by the first match: the pieces after it are not searched.
    std::atomic_bool stop{false};
    std::vector<std::string> found;
    const Searched s = searchBytes(plain, needle(), {&stop, entry::kInspectCap});
    EXPECT_EQ(s.found.size(), 3u);
    MemorySource source(plain);
    const EntryResult stopped = SearchEntry(source, 0, plain.size(), 0, needle(),
                                            [&](const Match& m) {
                                                found.push_back(found::brief(m));
                                                stop = true;
                                            },
                                            {&stop, entry::kInspectCap});
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.readable);
    EXPECT_EQ(found, (std::vector<std::string>{"10:ascii"}));

    // Raised while a long stream inflates: the rest is neither read nor inflated.
    const Bytes bomb = fixtures::repeatedMember(zeroMember(), 2);
    std::atomic_bool late{false};
    TroubledSource raising(bomb, bomb.size() / 2, &late);
    const EntryResult r = SearchEntry(raising, 0, bomb.size(), 0, needle(), [](const Match&) {},
                                      {&late, entry::kInspectCap});
    EXPECT_TRUE(r.stopped);
    EXPECT_LT(r.searched, std::uint64_t(128) << 20);
}

class SearchPackageTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    std::filesystem::path write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = m_tmp.path().toStdString() + "/" + name;
        fixtures::writeFile(path, bytes);
        return path;
    }
};

TEST_F(SearchPackageTest, EveryEntryInOrderWithItsNames) {
    const auto path = write("p.mrp", fixtures::makePackage({
                                         {"a.txt", textWith(100, {5, 50})},
                                         {"b.gz", GzipBytes(textWith(300, {200}))},
                                         {"c.bin", textWith(50, {})},
                                         {"d.gz", damaged(GzipBytes(textWith(300, {1})))},
                                     }));
    std::vector<std::string> found, names, done;
    PackageSink sink;
    sink.opened = [&](const LoadedPackage& p) {
        for (std::size_t k = 0; k < p.catalogue.count(); ++k)
            names.emplace_back(p.name(k));
    };
    sink.match = [&](const Match& m) {
        found.push_back(std::to_string(m.entry) + "@" + found::brief(m));
    };
    sink.entryDone = [&](std::size_t k, const EntryResult& r) {
        done.push_back(std::to_string(k) + (r.storedInstead ? " stored" : ""));
    };
    const PackageResult r = SearchPackage(path, needle(), sink);
    EXPECT_EQ(r.status, LoadStatus::Ok);
    EXPECT_EQ(r.entries, 4u);
    EXPECT_EQ(r.matches, 3u);
    EXPECT_TRUE(r.unreadable.empty());
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.gz", "c.bin", "d.gz"}));
    EXPECT_EQ(found, (std::vector<std::string>{"0@5:ascii", "0@50:ascii", "1@200:ascii"}));
    EXPECT_EQ(done, (std::vector<std::string>{"0", "1", "2", "3 stored"}));

    // Stopped before it starts: nothing is searched.
    std::atomic_bool stop{true};
    found.clear();
    done.clear();
    const PackageResult stopped = SearchPackage(path, needle(), sink, {&stop});
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(done.empty());
}

TEST_F(SearchPackageTest, APackageThatCannotBeReadIsTold) {
    const auto missing = std::filesystem::path(m_tmp.path().toStdString()) / "none.mrp";
    const auto junk = write("junk.mrp", fixtures::text("not a package at all"));
    bool opened = false;
    PackageSink sink;
    sink.opened = [&](const LoadedPackage&) { opened = true; };

    const PackageResult none = SearchPackage(missing, needle(), sink);
    EXPECT_EQ(none.status, LoadStatus::CannotOpen);
    EXPECT_EQ(none.openError.number, ENOENT);
    const PackageResult folder = SearchPackage(m_tmp.path().toStdString(), needle(), sink);
    EXPECT_EQ(folder.status, LoadStatus::CannotOpen);
    EXPECT_TRUE(folder.openError.notRegularFile);
    EXPECT_EQ(SearchPackage(junk, needle(), sink).status, LoadStatus::NotAPackage);
    EXPECT_FALSE(opened);
}
