/*
 * Drives extraction end to end: the tests build small packages in a scratch folder, extract them,
 * then compare both the returned report and the real contents of the output folder with what was
 * asked. Two tests go below that level and check the name conversion and the self-removing output
 * file directly. The rest share a fixture that loads the package and hands its catalogue and name
 * pool to ExtractEntries. Report entries follow the order in which indexes were asked, not the
 * order in the package, and they stop where a cancelled or failed run stopped. Checking the whole
 * set of file names also catches leftovers that a check of single files would miss.
 */
#include "extract/entryfile.h"
#include "extract/extract.h"
#include "extract_helpers.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <numeric>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>

using namespace pakscope;
using namespace pakscope::extract;
using namespace extract_test;

namespace {

// Keeps the loaded package as a member, so the catalogue and name pool handed to ExtractEntries
// live as long as the test and can also be used by tests that call it directly.
class ExtractTest : public Scratch {
protected:
    // Loads the package and extracts the given entries (all when none) into out().
    ExtractResult run(const fs::path& package, bool decompress,
                      std::vector<std::size_t> indexes = {}, ExtractOptions options = {}) {
        // Loading anew on each call lets a test rewrite the package file between runs and get a
        // catalogue that matches the new bytes.
        m_pkg = LoadPackageFile(package);
        EXPECT_EQ(m_pkg.status, LoadStatus::Ok);
        // An empty list is taken as "all", so a run over no entries cannot be asked for through
        // this helper. For a package of three entries the list becomes 0, 1, 2.
        if (indexes.empty()) {
            indexes.resize(m_pkg.catalogue.count());
            std::iota(indexes.begin(), indexes.end(), 0);
        }
        return ExtractEntries(package, m_pkg.catalogue, m_pkg.namePool, indexes, out(), decompress,
                              options);
    }
    Bytes outFile(const std::string& name) const { return fixtures::readFile(out() / name); }

    LoadedPackage m_pkg;
};

// Uses lstat rather than stat, so a symlink reports its own type and not that of its target. The
// symlink test relies on this to tell a replaced link from a followed one.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode;
}

// Two double-byte characters followed by ASCII. The dot also ends the last hex escape; a hex digit
// in its place would be read as part of the escape.
const char kChinese[] = "\xD6\xD0\xCE\xC4.bmp";  // 中文.bmp in GBK

}  // namespace

TEST(EntryFileName, PlainNamesOnlyCharacterByCharacter) {
    struct Case {
        // The raw name bytes as a package stores them.
        std::string gbk;
        // The expected UTF-8 file name, or nullopt where the name must be refused instead of being
        // turned into something harmless.
        std::optional<std::string> onDisk;
    };
    // The pairs sit close to the border between allowed and refused: "..a" is an ordinary name
    // while ".." is not, and the byte 0x5C is accepted inside a character but refused after a
    // complete one.
    const std::vector<Case> cases = {
        {"logo.bmp", "logo.bmp"},
        {kChinese, "中文.bmp"},
        {"\x81\x5C.txt", "乗.txt"},  // 0x5C as the second byte of a character is no backslash
        {"b\xFF", "b\\xFF"},         // a byte that does not convert is shown as \xNN
        {"..a", "..a"},
        {"-n", "-n"},
        {"../x", std::nullopt},
        {"/abs", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"\xD6\xD0\\", std::nullopt},  // a real backslash after a character
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"C:x", std::nullopt},
        // Control characters are written as \xNN; the entry keeps its name.
        {"line\nbreak", "line\\x0Abreak"},
        {"\t\x1B[31m\x7F", "\\x09\\x1B[31m\\x7F"},
        {"\r", "\\x0D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryFileName(c.gbk), c.onDisk) << c.gbk;
}

TEST_F(Scratch, AFileMadeUnderItsNameGoesUnlessKeptButNeverTakesAnothersWithIt) {
    // EntryFile creates its files relative to this descriptor, so the folder stays open until the
    // last createNamed call below.
    const int folder = ::open(out().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const Bytes bytes = {1, 2, 3};
    {
        // The inner scope ends the lifetime of all three objects before the folder is examined,
        // because the removal under test happens in their destructors.
        EntryFile given = EntryFile::createNamed(folder, "given");
        EntryFile kept = EntryFile::createNamed(folder, "kept");
        EntryFile lost = EntryFile::createNamed(folder, "lost");
        ASSERT_TRUE(given.named() && kept.named() && lost.named());
        // "given" is written just like "kept" but never kept, so what decides its removal is the
        // missing keep() and not a missing write.
        EXPECT_TRUE(given.write(bytes) && kept.write(bytes) && kept.close());
        kept.keep();
        // Another program puts its own file under the name meanwhile.
        fixtures::writeFile(dir() / "theirs", {9});
        // The rename takes the name away from the file that the object "lost" created. Its
        // destructor must notice that the name now belongs to another file; removing by name alone
        // would delete the other program's data.
        fs::rename(dir() / "theirs", out() / "lost");
    }
    EXPECT_EQ(names(out()), (std::set<std::string>{"kept", "lost"}));
    EXPECT_EQ(fixtures::readFile(out() / "kept"), bytes);
    EXPECT_EQ(fixtures::readFile(out() / "lost"), Bytes{9});

    // A taken name, even by a link that leads nowhere, is never opened nor followed.
    fs::create_symlink(dir() / "nowhere", out() / "dangling");
    for (const char* name : {"kept", "dangling"}) {
        // Cleared first, so that the EEXIST checked below must come from this attempt and not from
        // an earlier call.
        errno = 0;
        EXPECT_FALSE(EntryFile::createNamed(folder, name).valid()) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    // An open that creates through the dangling link would have made this target, so its absence
    // shows that the link was not followed.
    EXPECT_FALSE(fs::exists(dir() / "nowhere"));
    EXPECT_EQ(fixtures::readFile(out() / "kept"), bytes);
    ::close(folder);
}

TEST_F(ExtractTest, WritesGzipEntriesDecompressedAndOthersAsStored) {
    const Bytes packed = gzipOf(sample(5000));
    // Shares only the first byte of the gzip magic 0x1F 0x8B, so it must pass through unchanged.
    // The single byte below and the empty entry are shorter than the magic itself and test that
    // detection does not read past the data.
    const Bytes notGzip = {0x1F, 0x00, 7};
    const Bytes oneByte = {0x1F};
    const fs::path pkg = writePackage({{"a.bmp", packed},
                                       {"plain.txt", notGzip},
                                       {"empty", {}},
                                       {"one", oneByte},
                                       {kChinese, gzipOf(sample(300, 2))}});
    const ExtractResult r = run(pkg, true);
    ASSERT_EQ(r.error, RunError::None);
    EXPECT_TRUE(r.allWrittenAsAsked());
    ASSERT_EQ(r.entries.size(), 5u);
    for (const EntryReport& e : r.entries) {
        EXPECT_EQ(e.status, EntryStatus::Written) << e.name;
        EXPECT_EQ(e.problem, Problem::None);
        // None of these names needs escaping, so the name on disk and the name shown are the same.
        EXPECT_EQ(e.fileName, e.name);
    }
    EXPECT_TRUE(r.entries[0].decompressed);
    EXPECT_FALSE(r.entries[1].decompressed);
    EXPECT_EQ(r.entries[4].name, "中文.bmp");

    EXPECT_EQ(names(out()),
              (std::set<std::string>{"a.bmp", "plain.txt", "empty", "one", "中文.bmp"}));
    EXPECT_EQ(outFile("a.bmp"), sample(5000));
    EXPECT_EQ(outFile("plain.txt"), notGzip);
    EXPECT_EQ(outFile("empty"), Bytes{});
    EXPECT_EQ(outFile("one"), oneByte);
    EXPECT_EQ(outFile("中文.bmp"), sample(300, 2));
}

// With decompression off, gzip data keeps the entry's plain name. The ".gz" suffix belongs to
// streams that were meant to be inflated and could not be.
TEST_F(ExtractTest, WithoutDecompressionWritesTheStoredBytes) {
    const Bytes packed = gzipOf(sample(800));
    const ExtractResult r = run(writePackage({{"a.bmp", packed}, {"b", {1, 2}}}), false);
    EXPECT_TRUE(r.allWrittenAsAsked());
    EXPECT_EQ(names(out()), (std::set<std::string>{"a.bmp", "b"}));
    EXPECT_EQ(outFile("a.bmp"), packed);
    EXPECT_FALSE(r.entries[0].decompressed);
}

TEST_F(ExtractTest, UnsafeNamesWriteNothingAnywhere) {
    // The folder has to exist, otherwise writing "sub/y" would fail anyway and the test would
    // prove nothing about the name check.
    fs::create_directory(dir() / "sub");
    const Bytes data = gzipOf(sample(100));
    std::vector<fixtures::Entry> entries;
    for (const char* name : {"../x", "/abs", "a\\b", "..", ".", "", "C:x", "sub/y", "../out2"})
        entries.push_back({name, data});
    entries.push_back({"fine", data});
    const fs::path pkg = writePackage(entries);
    // Taken after the package is written, so the package file is part of the snapshot and any
    // other new name beside out() shows up as a difference.
    const std::set<std::string> before = names(dir());

    const ExtractResult r = run(pkg, true);
    ASSERT_EQ(r.entries.size(), entries.size());
    // Stops one short of the end, since the last entry is "fine", the one name that must be
    // written. It also shows that skipped entries do not stop the run.
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
        EXPECT_EQ(r.entries[k].status, EntryStatus::Skipped) << entries[k].name;
        EXPECT_EQ(r.entries[k].problem, Problem::NotPlainName);
        EXPECT_TRUE(r.entries[k].fileName.empty());
    }
    EXPECT_EQ(r.entries.back().status, EntryStatus::Written);
    EXPECT_FALSE(r.allWrittenAsAsked());
    EXPECT_EQ(r.writtenAsAsked(), 1u);
    EXPECT_EQ(names(out()), std::set<std::string>{"fine"});
    EXPECT_EQ(names(dir()), before);
    EXPECT_TRUE(fs::is_empty(dir() / "sub"));
}

TEST_F(ExtractTest, FailedDecompressionKeepsTheStoredBytesUnderGz) {
    // The magic is right, so the entry counts as gzip, but the method byte that follows is 'n' and
    // not 8 (deflate), so decompression must fail.
    const Bytes broken = {0x1F, 0x8B, 'n', 'o', 't', ' ', 'g', 'z'};
    const Bytes good = gzipOf(sample(900));
    // Both files exist before the run: one blocks the fallback name of a broken stream, the other
    // sits at a fallback name that a good stream has no need of.
    fixtures::writeFile(out() / "taken.gz", {'u', 's', 'e', 'r'});
    fixtures::writeFile(out() / "good.gz", {'m', 'i', 'n', 'e'});
    const ExtractResult r =
        run(writePackage({{"bad", broken}, {"taken", broken}, {"good", good}}), true);

    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].status, EntryStatus::WrittenRaw);
    EXPECT_EQ(r.entries[0].fileName, "bad.gz");
    EXPECT_EQ(r.entries[0].problem, Problem::DecompressFailed);
    EXPECT_FALSE(r.entries[0].toolDetail.empty());
    EXPECT_EQ(outFile("bad.gz"), broken);

    // The user's own "taken.gz" stays; the entry fails rather than lose or overwrite anything.
    EXPECT_EQ(r.entries[1].status, EntryStatus::Failed);
    EXPECT_EQ(r.entries[1].problem, Problem::RawNotKept);
    EXPECT_EQ(r.entries[1].error, EEXIST);
    EXPECT_EQ(outFile("taken.gz"), (Bytes{'u', 's', 'e', 'r'}));

    // A gzip entry that decompresses never touches a "good.gz" of the user.
    EXPECT_EQ(r.entries[2].status, EntryStatus::Written);
    EXPECT_EQ(outFile("good"), sample(900));
    EXPECT_EQ(outFile("good.gz"), (Bytes{'m', 'i', 'n', 'e'}));

    // Neither "bad" nor "taken" appears here, so a failed stream leaves no partial output under
    // the entry's own name.
    EXPECT_EQ(names(out()), (std::set<std::string>{"bad.gz", "taken.gz", "good", "good.gz"}));
    EXPECT_FALSE(r.allWrittenAsAsked());
}

TEST_F(ExtractTest, EntriesComeOutAsGzipDcGivesThemOrStayStoredUnderGz) {
    // Each stream is judged by the real `gzip -dc` as well: where it succeeds (exit 0, or 2 for
    // ignored trailing bytes) the file holds exactly its output; where it fails, nothing is
    // under the entry's name and name.gz holds the stored bytes.
    const Bytes a = gzipOf(sample(5000, 3));
    const Bytes b = gzipOf(sample(70000, 4));
    // Takes the first operand by value, so the shared samples stay unchanged and can be used for
    // several streams. Gzip members simply joined are a valid gzip file, which the "two members"
    // case needs.
    const auto cat = [](Bytes x, const Bytes& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    // Counts from the end starting at 1, and must not be given 0. A gzip member ends in 8 bytes,
    // the CRC and then the length, 4 bytes each, so 8 hits the first CRC byte and 1 the last
    // length byte.
    const auto flip = [](Bytes x, std::size_t fromEnd) {
        x[x.size() - fromEnd] ^= 0x55;
        return x;
    };
    const auto first = [](const Bytes& x, std::size_t n) {
        return Bytes(x.begin(), x.begin() + std::ptrdiff_t(n));
    };
    // Pseudo-random bytes hardly compress, so this stream stays large on the packed side too,
    // unlike one made from repetitive data. The fixed seed gives the same bytes on each run, and
    // the unsigned multiplication wraps by definition.
    Bytes noise(1 << 20);
    std::uint32_t v = 12345;
    for (auto& byte : noise)
        byte = std::uint8_t((v = v * 1664525u + 1013904223u) >> 24);
    // The cuts fall in different parts of a member: 6 bytes end inside the 10-byte header, half
    // the size ends in the deflate data, and size minus 3 leaves 5 of the 8 trailer bytes. In the
    // last stream the header is complete, but 0xFF starts a block of the reserved type 3, which no
    // inflater accepts.
    const std::vector<std::pair<std::string, Bytes>> streams = {
        {"one member", a},
        {"empty member", gzipOf({})},
        {"1 MiB of noise", gzipOf(noise)},
        {"two members", cat(a, b)},
        {"trailing zeros", cat(a, Bytes(100, 0))},
        {"trailing garbage", cat(a, {'j', 'u', 'n', 'k'})},
        {"bad CRC", flip(a, 8)},
        {"bad length", flip(a, 1)},
        {"cut in the trailer", first(a, a.size() - 3)},
        {"cut in the data", first(a, a.size() / 2)},
        {"cut in the header", first(a, 6)},
        {"magic only", {0x1F, 0x8B}},
        {"second member cut", cat(a, first(b, b.size() / 3))},
        {"bad deflate data", {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF}},
    };
    std::vector<fixtures::Entry> entries;
    for (std::size_t k = 0; k < streams.size(); ++k)
        entries.push_back({"s" + std::to_string(k), streams[k].second});
    const ExtractResult r = run(writePackage(entries), true);
    ASSERT_EQ(r.entries.size(), streams.size());
    std::set<std::string> expectedNames;
    for (std::size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(streams[k].first);
        // The expectation comes from the real tool and not from the label, so the labels only
        // serve to identify a failing stream.
        const GzipDc oracle = gzipDc(streams[k].second);
        const std::string name = "s" + std::to_string(k);
        if (oracle.exitCode == 0 || oracle.exitCode == 2) {
            EXPECT_EQ(r.entries[k].status, EntryStatus::Written);
            EXPECT_TRUE(r.entries[k].decompressed);
            EXPECT_TRUE(outFile(name) == oracle.out);
            expectedNames.insert(name);
        } else {
            EXPECT_EQ(r.entries[k].status, EntryStatus::WrittenRaw);
            EXPECT_EQ(r.entries[k].problem, Problem::DecompressFailed);
            EXPECT_FALSE(r.entries[k].toolDetail.empty());
            // The fallback must hold the entire stored stream, even when a first member had
            // already inflated well, as in "second member cut".
            EXPECT_EQ(outFile(name + ".gz"), streams[k].second);
            expectedNames.insert(name + ".gz");
        }
    }
    EXPECT_EQ(names(out()), expectedNames);
}

TEST_F(ExtractTest, ASymlinkUnderTheNameIsReplacedNeverFollowed) {
    // The links cover a file, a missing target and a folder. "g" and "p" point to the same file,
    // so both the decompressing and the plain path would damage "outside" if they wrote through
    // the link.
    fixtures::writeFile(dir() / "outside", {'o'});
    fs::create_symlink(dir() / "outside", out() / "g");
    fs::create_symlink(dir() / "outside", out() / "p");
    fs::create_symlink(dir() / "nowhere", out() / "dangling");
    fs::create_directory(dir() / "elsewhere");
    fs::create_directory_symlink(dir() / "elsewhere", out() / "linkdir");
    const Bytes packed = gzipOf(sample(700));
    const ExtractResult r = run(
        writePackage({{"g", packed}, {"p", {1, 2}}, {"dangling", {3}}, {"linkdir", {4}}}), true);
    EXPECT_TRUE(r.allWrittenAsAsked());
    // modeOf does not follow links, so a regular file here means that the link itself has been
    // replaced.
    for (const char* name : {"g", "p", "dangling", "linkdir"})
        EXPECT_TRUE(S_ISREG(modeOf(out() / name))) << name;
    EXPECT_EQ(outFile("g"), sample(700));
    EXPECT_EQ(outFile("p"), (Bytes{1, 2}));
    EXPECT_EQ(fixtures::readFile(dir() / "outside"), Bytes{'o'});
    EXPECT_FALSE(fs::exists(dir() / "nowhere"));
    EXPECT_TRUE(fs::is_empty(dir() / "elsewhere"));
}

TEST_F(ExtractTest, AFolderOfThatNameMakesTheEntryFail) {
    // "d" is not empty and "e" is. The empty one matters because it could be removed without an
    // error to make room for the file, which must not happen either.
    fs::create_directory(out() / "d");
    fixtures::writeFile(out() / "d" / "inner", {'i'});
    fs::create_directory(out() / "e");
    const ExtractResult r =
        run(writePackage({{"d", gzipOf(sample(50))}, {"e", {1}}, {"f", {2}}}), true);
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].status, EntryStatus::Failed);
    EXPECT_EQ(r.entries[1].status, EntryStatus::Failed);
    EXPECT_EQ(r.entries[0].problem, Problem::FolderInTheWay);
    // A folder in the way fails only its own entry; the run goes on to the next.
    EXPECT_EQ(r.entries[2].status, EntryStatus::Written);
    EXPECT_EQ(names(out()), (std::set<std::string>{"d", "e", "f"}));
    EXPECT_EQ(names(out() / "d"), std::set<std::string>{"inner"});
    EXPECT_TRUE(fs::is_empty(out() / "e"));
}

TEST_F(ExtractTest, AnEntryRunningPastTheEndWritesWhatExists) {
    const Bytes packed = gzipOf(sample(3000));
    Bytes bytes = fixtures::makePackage({{"raw", {1, 2, 3, 4}}, {"gz", packed}});
    // The last entry's Length in the index claims almost 4 GiB.
    const std::size_t lengthOfGz = 240 + (4 + 4 + 12) + (4 + 3 + 12) - 8;
    fixtures::putWord(bytes, lengthOfGz, 0xFFFFFFF0u);
    const fs::path pkg = dir() / "cut.mrp";
    fixtures::writeFile(pkg, bytes);

    const ExtractResult r = run(pkg, true);
    ASSERT_EQ(r.entries.size(), 2u);
    // The entry before the damaged one is not affected by the false length.
    EXPECT_TRUE(WrittenAsAsked(r.entries[0]));
    const EntryReport& gz = r.entries[1];
    EXPECT_TRUE(gz.cutShort);
    EXPECT_EQ(gz.length, 0xFFFFFFF0u);
    EXPECT_EQ(gz.storedBytes, packed.size());
    // The whole stream is there, so it still decompresses; the report says the index lied.
    EXPECT_EQ(gz.status, EntryStatus::Written);
    EXPECT_EQ(gz.problem, Problem::None);
    // Status Written and problem None are not enough here: an entry that was cut short does not
    // count as written as asked, even if its contents came out whole.
    EXPECT_FALSE(WrittenAsAsked(gz));
    EXPECT_EQ(outFile("gz"), sample(3000));

    // Cut through the gzip stream itself: the stored part is kept under ".gz".
    bytes.resize(bytes.size() - packed.size() / 2);
    fixtures::writeFile(pkg, bytes);
    // Without this, the file from the first run would still be there and the check that "gz" does
    // not exist would fail for the wrong reason.
    fs::remove(out() / "gz");
    // Only package entry 1 is asked for, so its report is at position 0.
    const ExtractResult cut = run(pkg, true, {1});
    ASSERT_EQ(cut.entries.size(), 1u);
    EXPECT_TRUE(cut.entries[0].cutShort);
    EXPECT_EQ(cut.entries[0].status, EntryStatus::WrittenRaw);
    EXPECT_EQ(outFile("gz.gz"),
              Bytes(packed.begin(), packed.end() - std::ptrdiff_t(packed.size() / 2)));
    EXPECT_FALSE(fs::exists(out() / "gz"));

    // Without decompression the entry is written as far as it exists.
    fs::remove(out() / "gz.gz");
    const ExtractResult raw = run(pkg, false, {1});
    EXPECT_EQ(raw.entries[0].status, EntryStatus::Written);
    EXPECT_TRUE(raw.entries[0].cutShort);
    EXPECT_FALSE(raw.allWrittenAsAsked());
    EXPECT_EQ(fs::file_size(out() / "gz"), raw.entries[0].storedBytes);
    // "raw" is still there from the first run; the later runs did not ask for it.
    EXPECT_EQ(names(out()), (std::set<std::string>{"raw", "gz"}));
}

TEST_F(ExtractTest, FilesGetTheModeANewFileGets) {
    // The mask belongs to the whole process, so it is put back right after the run, before any
    // check can leave the test. A new file then gets 0666 without 027, which is 0640.
    const mode_t old = ::umask(027);
    const ExtractResult r =
        run(writePackage({{"g", gzipOf(sample(10))}, {"p", {1}}, {"bad", {0x1F, 0x8B, 0}}}), true);
    ::umask(old);
    ASSERT_EQ(r.entries.size(), 3u);
    // Covers three ways to a finished file: inflated, stored, and the fallback for a broken stream
    // ("bad" has the magic but too few bytes for a header).
    for (const char* name : {"g", "p", "bad.gz"})
        EXPECT_EQ(modeOf(out() / name) & 0777, 0640u) << name;
}

TEST_F(ExtractTest, AReplacedFileKeepsItsPermissions) {
    // The owner's 0600 stays 0600, whether the bytes are stored or decompressed; a new file
    // gets the new-file mode.
    fixtures::writeFile(out() / "secret", {0});
    fixtures::writeFile(out() / "packed", {0});
    fixtures::writeFile(out() / "shared", {0});
    ::chmod((out() / "secret").c_str(), 0600);
    ::chmod((out() / "packed").c_str(), 0600);
    ::chmod((out() / "shared").c_str(), 0754);
    // This mask would turn 0666 into 0644, so it is clear whether a mode was kept (0600, 0754) or
    // newly made (0644 for "new").
    const mode_t old = ::umask(022);
    const ExtractResult r =
        run(writePackage(
                {{"secret", {1}}, {"packed", gzipOf(sample(10))}, {"shared", {2}}, {"new", {3}}}),
            true);
    ::umask(old);
    EXPECT_TRUE(r.allWrittenAsAsked());
    EXPECT_EQ(outFile("secret"), Bytes{1});
    EXPECT_EQ(outFile("packed"), sample(10));
    // The mask 07777 also covers the set-id and sticky bits, so a replaced file must not gain any
    // of these.
    EXPECT_EQ(modeOf(out() / "secret") & 07777, 0600u);
    EXPECT_EQ(modeOf(out() / "packed") & 07777, 0600u);
    EXPECT_EQ(modeOf(out() / "shared") & 07777, 0754u);
    EXPECT_EQ(modeOf(out() / "new") & 07777, 0644u);
}

TEST_F(ExtractTest, CancelDuringAHugeEntryDropsItsPartialFile) {
    // An entry that inflates to 4 GiB passes through in pieces; the cancel question says yes
    // once its partial file holds 8 MiB. The test holds that file open: after the run it shows
    // how far the worker went on (a cancel that did not work would write all 4 GiB).
    const Bytes member = gzipOf(Bytes(std::size_t(64) << 20, 0));
    const std::vector<fixtures::Entry> entries = {{"small", gzipOf(sample(100))},
                                                  {"bomb", fixtures::repeatedMember(member, 64)},
                                                  {"after", {1}}};
    const fs::path pkg = writePackage(entries);
    int held = -1;
    off_t sizeAtYes = 0;
    std::uint64_t lastDone = 0, total = 0;
    ExtractOptions options;
    options.working = [&](std::uint64_t done, std::uint64_t all) {
        // Progress in bytes may repeat a value but must not go backwards.
        EXPECT_GE(done, lastDone);
        lastDone = done;
        total = all;
    };
    // The partial file is found among this process's open files: it has no name, or a
    // hidden one, in the target folder.
    const std::string folder = out().string() + "/";
    options.cancelled = [&] {
        // Once yes, the answer stays yes. This also keeps the later questions from opening a
        // second descriptor and losing the first.
        if (held >= 0) return true;
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
            // Descriptors may close between the listing and this read, so a link that can no
            // longer be read is skipped and not treated as a failure.
            std::error_code ec;
            const std::string target = fs::read_symlink(e.path(), ec).string();
            // The first test is "starts with the folder"; the second drops paths with a further
            // slash, which lie in a subfolder.
            if (ec || target.rfind(folder, 0) != 0 ||
                target.find('/', folder.size()) != std::string::npos)
                continue;
            // Opening through /proc reaches the file even if it has no name, and gives a
            // descriptor of its own that keeps the file's data alive after the worker closes and
            // drops it.
            const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= (8 << 20)) {
                held = fd;
                sizeAtYes = st.st_size;
                return true;
            }
            // Files that are still too small are closed again, since this question is asked many
            // times and would otherwise use up descriptors.
            if (fd >= 0) ::close(fd);
        }
        return false;
    };
    const ExtractResult r = run(pkg, true, {}, options);
    ASSERT_GE(held, 0) << "the bomb never got under way";
    struct stat st {};
    ASSERT_EQ(::fstat(held, &st), 0);
    ::close(held);
    // No links left means that no folder holds the file under any name, whether it was removed or
    // never had one.
    EXPECT_EQ(st.st_nlink, 0u) << "the partial file is still there";
    // Some overrun is normal, because data is in flight when the answer comes. The 1 GiB allowed
    // is far below the remaining 4 GiB, so it still tells a working cancel from an ignored one.
    EXPECT_LT(st.st_size - sizeAtYes, off_t(1) << 30) << "went on long after the cancel";
    EXPECT_TRUE(r.cancelled);
    // Neither the entry being written at the cancel nor the one after it gets a report.
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_TRUE(WrittenAsAsked(r.entries[0]));
    EXPECT_EQ(names(out()), std::set<std::string>{"small"});
    // Progress went by the bomb's bytes as it was read.
    EXPECT_GT(lastDone, 0u);
    // The total counts stored bytes and not inflated ones, so the bomb adds only its packed size.
    EXPECT_EQ(total, entries[0].data.size() + entries[1].data.size() + entries[2].data.size());
}

TEST_F(ExtractTest, LaterEntriesOfTheSameNameWinWhateverTheOrderAndWorkers) {
    std::vector<fixtures::Entry> entries;
    // Every third entry is stored plain, so the workers handle quick and slow entries side by side
    // and finish them out of order.
    for (unsigned k = 0; k < 40; ++k)
        entries.push_back(
            {"e" + std::to_string(k), k % 3 == 2 ? sample(64, k) : gzipOf(sample(4096, k))});
    // These four get indexes 40 to 43. In one pair the winner is plain and in the other it is
    // gzip, so neither the faster nor the slower kind may win by its speed.
    entries.push_back({"twice", gzipOf(sample(10, 1))});
    entries.push_back({"twice", {9, 9}});
    entries.push_back({"thrice", {8}});
    entries.push_back({"thrice", gzipOf(sample(10, 2))});
    for (const std::size_t workers : {std::size_t(1), std::size_t(2), std::size_t(5)}) {
        SCOPED_TRACE(workers);
        fs::remove_all(out());
        fs::create_directory(out());
        ExtractOptions options;
        options.workers = workers;
        const ExtractResult r = run(writePackage(entries), true, {}, options);
        // Each replaced file is told: 44 entries asked, 42 files in the folder.
        EXPECT_FALSE(r.allWrittenAsAsked());
        EXPECT_EQ(r.writtenAsAsked(), 42u);
        ASSERT_EQ(r.entries.size(), entries.size());
        EXPECT_EQ(r.entries[40].replacedBy, std::optional<std::size_t>(41));
        EXPECT_EQ(r.entries[42].replacedBy, std::optional<std::size_t>(43));
        EXPECT_FALSE(r.entries[41].replacedBy || r.entries[43].replacedBy);
        EXPECT_TRUE(WrittenAsAsked(r.entries[41]) && WrittenAsAsked(r.entries[43]));
        for (unsigned k = 0; k < 40; ++k) {
            EXPECT_EQ(r.entries[k].index, k);
            EXPECT_EQ(outFile("e" + std::to_string(k)),
                      k % 3 == 2 ? sample(64, k) : sample(4096, k));
        }
        EXPECT_EQ(outFile("twice"), (Bytes{9, 9}));
        EXPECT_EQ(outFile("thrice"), sample(10, 2));
        EXPECT_EQ(names(out()).size(), 42u);
    }

    // Asked in another order (and one entry twice), the order asked decides.
    const std::vector<std::size_t> order = {43, 41, 5, 40, 42, 41, 0};
    const ExtractResult r = run(writePackage(entries), true, order);
    ASSERT_EQ(r.entries.size(), order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(r.entries[k].index, order[k]);
    EXPECT_EQ(r.entries[0].replacedBy, std::optional<std::size_t>(42));
    EXPECT_EQ(r.entries[1].replacedBy, std::optional<std::size_t>(40));
    EXPECT_EQ(r.entries[3].replacedBy, std::optional<std::size_t>(41));
    EXPECT_FALSE(r.entries[4].replacedBy || r.entries[5].replacedBy);
    EXPECT_EQ(outFile("thrice"), Bytes{8});
    EXPECT_EQ(outFile("twice"), (Bytes{9, 9}));
    // Of the seven reports, three were replaced; 5, 42, the second 41 and 0 remain.
    EXPECT_EQ(r.writtenAsAsked(), 4u);
}

TEST_F(ExtractTest, WorkersThatCannotStartLeaveTheWorkToTheOthers) {
    // More entries than are ever under way at once, so the calling thread alone has to take
    // them in turns with moving them into place.
    std::vector<fixtures::Entry> entries;
    for (unsigned k = 0; k < 70; ++k)
        entries.push_back(
            {"e" + std::to_string(k), k % 2 ? sample(50, k) : gzipOf(sample(300, k))});
    for (const unsigned allowed : {0u, 1u}) {
        SCOPED_TRACE(allowed);
        fs::remove_all(out());
        fs::create_directory(out());
        // With 0 no helper thread starts at all; with 1 the first starts and the next attempt
        // fails, so the run has to cope with a failure before and after a thread is running.
        std::atomic<unsigned> left{allowed};
        ExtractOptions options;
        options.workers = 3;
        options.startThread = [&left](std::function<void()> run) {
            // Throws the same kind of error that the standard library gives when the system has no
            // room for another thread. ExtractEntries must absorb it and not pass it on or report
            // the run as failed.
            if (left == 0)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            --left;
            return std::jthread(std::move(run));
        };
        const ExtractResult r = run(writePackage(entries), true, {}, options);
        EXPECT_TRUE(r.allWrittenAsAsked());
        ASSERT_EQ(r.entries.size(), entries.size());
        for (unsigned k = 0; k < 70; ++k)
            EXPECT_EQ(outFile("e" + std::to_string(k)), k % 2 ? sample(50, k) : sample(300, k));
        EXPECT_EQ(names(out()).size(), 70u);
    }
}

TEST_F(ExtractTest, StoppingAfterAnEntryKeepsWhatWasWritten) {
    std::vector<fixtures::Entry> entries;
    for (unsigned k = 0; k < 8; ++k)
        entries.push_back({"e" + std::to_string(k), gzipOf(sample(100, k))});
    ExtractOptions options;
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    // Returning false asks for a stop. With done < 3 the calls for 1 and 2 go on and the call for
    // 3 stops, and entry 3 itself is still kept. The list has no lock, so the calls must not
    // overlap.
    options.progress = [&calls](std::size_t done, std::size_t total) {
        calls.emplace_back(done, total);
        return done < 3;
    };
    const ExtractResult r = run(writePackage(entries), true, {}, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.allWrittenAsAsked());
    // The number asked for is reported apart from the entries, so a caller can tell 3 of 8 from a
    // complete run of 3.
    EXPECT_EQ(r.requested, 8u);
    EXPECT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 8}, {2, 8}, {3, 8}}));
    EXPECT_EQ(names(out()), (std::set<std::string>{"e0", "e1", "e2"}));
}

TEST_F(ExtractTest, AProgressCallbackMayRunTheEventLoop) {
    // A dialog's progress box runs the event loop between entries, while workers run.
    std::vector<fixtures::Entry> entries;
    for (unsigned k = 0; k < 6; ++k)
        entries.push_back({"e" + std::to_string(k), gzipOf(sample(100, k))});
    ExtractOptions options;
    // Nothing is asserted inside the callbacks; the point is that handling events in the middle of
    // a run disturbs neither the workers nor the results.
    options.progress = [](std::size_t, std::size_t) {
        QCoreApplication::processEvents();
        return true;
    };
    options.working = [](std::uint64_t, std::uint64_t) { QCoreApplication::processEvents(); };
    const ExtractResult r = run(writePackage(entries), true, {}, options);
    EXPECT_TRUE(r.allWrittenAsAsked());
    for (const EntryReport& e : r.entries)
        EXPECT_EQ(e.problem, Problem::None);
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_EQ(outFile("e" + std::to_string(k)), sample(100, k));
}

TEST_F(ExtractTest, LongPathsAreNotCutAndOverlongNamesFail) {
    // Five parts of 80 characters with their slashes add 405 to the path, while each part stays
    // below the usual limit of 255 bytes for one name.
    fs::path deep = out();
    for (int k = 0; k < 5; ++k)
        deep /= std::string(80, char('a' + k));
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), 400u);
    // The limit applies to the converted name: 200 bytes would fit in 255, but the 300 bytes after
    // conversion do not.
    std::string longGbk;
    for (int k = 0; k < 100; ++k)
        longGbk += "\xD6\xD0";  // 200 GBK bytes, 300 in UTF-8
    const fs::path pkg = writePackage({{"x", gzipOf(sample(20))}, {longGbk, {1}}});
    m_pkg = LoadPackageFile(pkg);
    // Index 7 lies beyond a package of two entries. It must give a failed report in its place, not
    // a read outside the catalogue.
    const std::vector<std::size_t> both = {0, 1, 7};
    // Called directly because run() writes only into out().
    const ExtractResult r = ExtractEntries(pkg, m_pkg.catalogue, m_pkg.namePool, both, deep, true);
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[0].status, EntryStatus::Written);
    EXPECT_EQ(fixtures::readFile(deep / "x"), sample(20));
    // A name that is too long is a fault of this entry alone, so the run continues, unlike the
    // full disk case further down, which ends it.
    EXPECT_EQ(r.entries[1].status, EntryStatus::Failed);
    EXPECT_EQ(r.entries[1].problem, Problem::CannotWrite);
    EXPECT_EQ(r.entries[1].error, ENAMETOOLONG);
    EXPECT_EQ(r.entries[2].status, EntryStatus::Failed);
    EXPECT_EQ(r.entries[2].problem, Problem::NoSuchEntry);
    EXPECT_EQ(names(deep), std::set<std::string>{"x"});
}

TEST_F(ExtractTest, AnUnusableFolderOrPackageTriesNothing) {
    const fs::path pkg = writePackage({{"a", {1}}});
    m_pkg = LoadPackageFile(pkg);
    const std::vector<std::size_t> first = {0};
    fixtures::writeFile(dir() / "file", {1});
    // Three ways to be unusable: not there, not a folder, and no path at all. The empty path must
    // not be taken as the current folder.
    for (const fs::path& folder : {dir() / "missing", dir() / "file", fs::path()}) {
        const ExtractResult r =
            ExtractEntries(pkg, m_pkg.catalogue, m_pkg.namePool, first, folder, true);
        EXPECT_EQ(r.error, RunError::FolderUnusable) << folder;
        EXPECT_TRUE(r.entries.empty());
        EXPECT_FALSE(r.allWrittenAsAsked());
    }
    // The catalogue is still valid from the earlier load; only the path is wrong. This shows that
    // the package is opened again for the data and that a failure there is reported with its
    // errno.
    const ExtractResult r =
        ExtractEntries(dir() / "gone.mrp", m_pkg.catalogue, m_pkg.namePool, first, out(), true);
    EXPECT_EQ(r.error, RunError::PackageUnopenable);
    EXPECT_EQ(r.errorNumber, ENOENT);
    EXPECT_TRUE(fs::is_empty(out()));
}

TEST_F(ExtractTest, OfManyPairsOfOneNameTheLaterAlwaysWins) {
    // Each pair is taken by two workers at about the same time, and now and then the later
    // entry's worker gets to the name first; still the later entry's bytes must end up there.
    std::vector<fixtures::Entry> entries;
    // Each pair takes indexes 2k and 2k+1. The earlier one is gzip and slower to finish, which
    // makes it likely that it arrives after the later one.
    for (unsigned k = 0; k < 300; ++k) {
        entries.push_back({"d" + std::to_string(k), gzipOf(sample(100, k))});
        // The two bytes spell k, low byte first, so 258 gives 2 and 1. They differ for each pair,
        // so bytes landing under another pair's name are noticed too.
        entries.push_back({"d" + std::to_string(k), {std::uint8_t(k), std::uint8_t(k >> 8)}});
    }
    ExtractOptions options;
    options.workers = 5;
    const ExtractResult r = run(writePackage(entries), true, {}, options);
    ASSERT_EQ(r.entries.size(), entries.size());
    EXPECT_EQ(r.writtenAsAsked(), 300u);
    std::size_t wrong = 0;
    for (unsigned k = 0; k < 300; ++k) {
        EXPECT_EQ(r.entries[2 * k].replacedBy, std::optional<std::size_t>(2 * k + 1));
        wrong += outFile("d" + std::to_string(k)) != Bytes{std::uint8_t(k), std::uint8_t(k >> 8)};
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(names(out()).size(), 300u);
}

TEST_F(ExtractTest, AFailedStreamsGzNameAndAnEntryOfThatNameKeepTheOrderAsked) {
    // "x" inflates 8 MiB before its check fails, so "x.gz" is long finished by then; still the
    // order asked decides who ends up under x.gz, and nothing of the failed stream stays as "x".
    const Bytes good = gzipOf(sample(3000, 5));
    // The damage is in the trailer, so the whole 8 MiB must be inflated before the failure is
    // known.
    Bytes bad = gzipOf(Bytes(std::size_t(8) << 20, 7));
    bad[bad.size() - 8] ^= 0x55;  // the CRC
    const fs::path pkg = writePackage({{"x", bad}, {"x.gz", good}});
    ExtractOptions options;
    options.workers = 3;

    const std::vector<std::size_t> failedFirst = {0, 1};
    const ExtractResult r = run(pkg, true, failedFirst, options);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].status, EntryStatus::WrittenRaw);
    EXPECT_EQ(r.entries[0].fileName, "x.gz");
    EXPECT_EQ(r.entries[0].replacedBy, std::optional<std::size_t>(1));
    EXPECT_TRUE(WrittenAsAsked(r.entries[1]));
    // The entry "x.gz" is itself gzip and is inflated like any other; its name keeps the suffix
    // although the file no longer holds gzip data.
    EXPECT_EQ(outFile("x.gz"), sample(3000, 5));
    EXPECT_EQ(names(out()), std::set<std::string>{"x.gz"});

    // Clears the first run's result, so the clash in the second run comes from the two entries
    // alone.
    fs::remove(out() / "x.gz");
    const std::vector<std::size_t> failedLast = {1, 0};
    const ExtractResult again = run(pkg, true, failedLast, options);
    ASSERT_EQ(again.entries.size(), 2u);
    EXPECT_TRUE(WrittenAsAsked(again.entries[0]));
    // An entry may replace an earlier one under its own name, but the fallback name of a failed
    // stream does not overwrite anything, even a file from the same run. The earlier entry
    // therefore still counts as written as asked.
    EXPECT_EQ(again.entries[1].status, EntryStatus::Failed);
    EXPECT_EQ(again.entries[1].problem, Problem::RawNotKept);
    EXPECT_EQ(again.entries[1].error, EEXIST);
    EXPECT_EQ(outFile("x.gz"), sample(3000, 5));
    EXPECT_EQ(names(out()), std::set<std::string>{"x.gz"});
}

TEST_F(ExtractTest, ACancelInTheMiddleKeepsTheSettledEntriesAndNothingElse) {
    // The workers run ahead of the entries settled, so when the cancel comes after entry 100
    // later ones are finished or under way: none of them may stay, and the user's own files of
    // later names stay as they were. An earlier name the user had is replaced as asked.
    std::vector<fixtures::Entry> entries;
    for (unsigned k = 0; k < 300; ++k)
        entries.push_back(
            {"e" + std::to_string(k), k % 4 == 3 ? sample(900, k) : gzipOf(sample(2000, k))});
    const fs::path pkg = writePackage(entries);
    for (const std::size_t workers : {std::size_t(2), std::size_t(5)}) {
        SCOPED_TRACE(workers);
        fs::remove_all(out());
        fs::create_directory(out());
        // "e50" lies before the cancel and must be replaced. "e150" and the link "e160" lie after
        // it, where a worker may already have finished the new contents without being allowed to
        // put them in place.
        fixtures::writeFile(out() / "e50", {'u', 's', 'e', 'r'});
        fixtures::writeFile(out() / "e150", {'u', 's', 'e', 'r'});
        fs::create_symlink(dir() / "p.mrp", out() / "e160");
        // Shared by both callbacks without a lock, so they must not run at the same time.
        std::size_t settled = 0;
        ExtractOptions options;
        options.workers = workers;
        options.progress = [&settled](std::size_t done, std::size_t) {
            settled = done;
            return true;
        };
        // The cancel comes through this question and not through the progress result. It turns to
        // yes once 100 entries are settled, and the checks below expect exactly those 100 reports.
        options.cancelled = [&settled] { return settled >= 100; };
        const ExtractResult r = run(pkg, true, {}, options);
        EXPECT_TRUE(r.cancelled);
        ASSERT_EQ(r.entries.size(), 100u);
        // Starts with the user's later names; "e50" is added by the loop because it belongs to the
        // entries that were settled.
        std::set<std::string> expected = {"e150", "e160"};
        for (unsigned k = 0; k < 100; ++k) {
            const std::string name = "e" + std::to_string(k);
            EXPECT_TRUE(WrittenAsAsked(r.entries[k])) << name;
            EXPECT_EQ(outFile(name), k % 4 == 3 ? sample(900, k) : sample(2000, k)) << name;
            expected.insert(name);
        }
        EXPECT_EQ(names(out()), expected);
        EXPECT_EQ(outFile("e150"), (Bytes{'u', 's', 'e', 'r'}));
        // The link must still be a link with the same target, not a file with the target's
        // contents.
        EXPECT_EQ(fs::read_symlink(out() / "e160"), dir() / "p.mrp");
    }
}

TEST_F(ExtractTest, AFullDiskStopsTheRunAtTheEntryAndLeavesNothingOfIt) {
    // A file size limit of 1 MiB stands for a disk that fills while "big" is written: under its
    // own name, or in a private file when a file of that name is there already (which stays).
    struct Case {
        const char* what;
        bool gzip;  // "big" is stored as gzip and decompressed
        bool nameTaken;
    };
    const std::vector<Case> cases = {
        {"stored bytes under a free name", false, false},
        {"inflated bytes under a free name", true, false},
        {"inflated bytes onto a taken name", true, true},
    };
    // Three times the limit set below, so the write fails partway through, after some bytes have
    // already reached the disk.
    const Bytes plain = sample(std::size_t(3) << 20, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The package is written before the limit is lowered, since the plain variant alone is
        // larger than 1 MiB and could not be created under it.
        const fs::path pkg = writePackage({{"first", gzipOf(sample(500))},
                                           {"big", c.gzip ? gzipOf(plain) : plain},
                                           {"last", {2}}});
        fs::remove_all(out());
        fs::create_directory(out());
        if (c.nameTaken) fixtures::writeFile(out() / "big", {'u', 's', 'e', 'r'});
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process. While it is ignored, the write fails with an
        // error that the run can report.
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
        rlimit limit = saved;
        // Only the soft limit is lowered, which the process may raise again afterwards; it must
        // not exceed the hard limit, hence the minimum.
        limit.rlim_cur = std::min<rlim_t>(rlim_t(1) << 20, saved.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Limit and signal are put back right after this call, before the first check, because
        // they apply to the whole process and would affect later tests.
        const ExtractResult r = run(pkg, c.gzip);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);

        EXPECT_EQ(r.error, RunError::WriteFailed);
        EXPECT_EQ(r.errorNumber, EFBIG);
        // The path is the entry's final name even in the case where the bytes went to a private
        // file.
        EXPECT_EQ(r.errorPath, out() / "big");
        // The failing entry is reported, but "last" is not, although its single byte would have
        // fitted: the run stops at the first write that fails for lack of room.
        ASSERT_EQ(r.entries.size(), 2u);
        EXPECT_TRUE(WrittenAsAsked(r.entries[0]));
        EXPECT_EQ(r.entries[1].status, EntryStatus::Failed);
        EXPECT_EQ(r.entries[1].problem, Problem::CannotWrite);
        EXPECT_EQ(r.entries[1].error, EFBIG);
        // Nothing was left under any name, so the report must not name a file.
        EXPECT_TRUE(r.entries[1].fileName.empty());
        if (c.nameTaken) {
            EXPECT_EQ(names(out()), (std::set<std::string>{"first", "big"}));
            EXPECT_EQ(outFile("big"), (Bytes{'u', 's', 'e', 'r'}));
        } else {
            EXPECT_EQ(names(out()), std::set<std::string>{"first"});
        }
    }
}
