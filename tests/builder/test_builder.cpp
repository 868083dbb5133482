/*
 * These tests drive the package builder end to end: a Composition collects source entries and
 * loose files, WritePackage lays them out in an output file, and LoadPackageFile or raw byte reads
 * check the result. Most cases run in the BuilderTest fixture, which gives each test its own data
 * folder and a separate TMPDIR, so that anything left over after a run shows up in a folder
 * listing. Debug output goes to a recorder whose lines the tests compare. Failure cases first put
 * the bytes "old" in the target and then expect to read them back unchanged. The compression pool
 * and the info block are also tested directly, without a whole package around them.
 */
#include "builder/composition.h"
#include "builder/compressionpool.h"
#include "builder/infoblock.h"
#include "builder/writer.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "package/loader.h"
#include "text/gbk.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace pakscope;
using namespace pakscope::builder;
using fixtures::Bytes;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Records one string per debug call, in call order, so tests can compare both the text and its
// position. A value becomes "a=0" in plain decimal whatever the third argument says, and a hex
// dump keeps only its byte count, so the dumped bytes themselves are not checked here.
class Lines final : public Diagnostics {
public:
    std::vector<std::string> lines;
    void DebugPrint(std::string_view t) override { lines.emplace_back(t); }
    void DebugPrintValue(std::string_view t, std::int32_t v, int) override {
        lines.push_back(std::string(t) + "=" + std::to_string(v));
    }
    void DebugHexDump(const void*, std::uint32_t, std::int32_t count) override {
        lines.push_back("dump " + std::to_string(count));
    }
};

using fixtures::FolderNames;

// A line of /proc/self/status ("VmRSS", "VmHWM") in bytes.
std::uint64_t residentBytes(const std::string& key) {
    // Skipping key.size() + 1 characters steps over the key and its colon. std::stoull then passes
    // over the blanks and stops at the unit, and the factor 1024 turns the kernel's kB figure into
    // bytes. A key that is not in the file gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key + ":")) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return 0;
}

// Starts the peak of resident memory (VmHWM) afresh from the present.
bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs is the kernel's request to reset the VmHWM mark. The stream buffers
    // the write, so a refusal appears only once close() has flushed it, which is why the state is
    // read after closing.
    clear << "5";
    clear.close();
    return bool(clear);
}

// Both temporary folders are members, so they are created before SetUp changes TMPDIR and neither
// lies inside the other. Listings of the data folder and of the work folder can therefore be
// checked separately.
class BuilderTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    QTemporaryDir m_work;  // the system's temporary folder while a test runs
    Lines m_debug;
    // Empty means TMPDIR was not set at all, which TearDown must tell apart from a variable that
    // was set to an empty text.
    std::optional<std::string> m_oldTmpdir;
    void SetUp() override {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once setenv replaces the variable.
        if (const char* t = std::getenv("TMPDIR")) m_oldTmpdir = t;
        ::setenv("TMPDIR", m_work.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        if (m_oldTmpdir)
            ::setenv("TMPDIR", m_oldTmpdir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    fs::path dir() const { return m_tmp.path().toStdString(); }
    fs::path write(const std::string& name, const Bytes& b) const {
        fixtures::writeFile(dir() / name, b);
        return dir() / name;
    }
    // Packs without a progress callback; tests that watch or stop a run call WritePackage
    // themselves. The composition is passed by reference because the run also fills in its
    // ComposedOrigins, which several tests read afterwards.
    WriteResult pack(Composition& c, const fs::path& out, HeaderFields fields = {}) {
        return WritePackage(c, fields, out, m_debug);
    }
    Bytes gunzip(const Bytes& packed) {
        // The second argument caps the unpacked size at 1 GiB. A bad stream is reported with
        // EXPECT, so the test goes on with whatever bytes came out and the comparison in the
        // caller fails as well.
        const GunzipBuffer out = GunzipToBuffer(packed, std::uint64_t(1) << 30);
        EXPECT_TRUE(out.result.ok()) << DescribeStream(out.result);
        return out.bytes;
    }
};

// Text that compresses about as source files do; `seed` makes files differ.
Bytes textBytes(std::size_t size, unsigned seed) {
    // std::mt19937 has a sequence fixed by the C++ standard, and taking the remainder directly
    // avoids the library's distributions, whose results differ between implementations. The same
    // size and seed thus give the same bytes everywhere.
    std::mt19937 rng(seed);
    static const std::vector<std::string> words = {"int ", "return ", "value", " = ",  "(k)",
                                                   ";\n",  "if ",     "  ",    "name", "0x4000"};
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const std::string& w = words[rng() % words.size()];
        out.insert(out.end(), w.begin(), w.end());
    }
    // The loop stops only after a whole word, so the text can run over by up to six bytes (the
    // longest word, "return ", has seven characters). The resize cuts it to the exact size.
    out.resize(size);
    return out;
}

// Gives the stored bytes of entry k, still compressed if they were stored so. The catalogue comes
// from the loader but the bytes are sliced from the raw file, so a wrong offset or length in the
// index shows up as wrong data. An index past the end throws from at().
Bytes entryBytes(const fs::path& pkg, std::size_t k) {
    const LoadedPackage p = LoadPackageFile(pkg);
    const Bytes file = fixtures::readFile(pkg);
    const EntryRecord& e = p.catalogue.entries.at(k);
    return Bytes(file.begin() + e.Offset, file.begin() + e.Offset + e.Length);
}

}  // namespace

TEST_F(BuilderTest, EmptyCompositionWritesHeaderAndInfoBlockOnly) {
    Composition c;
    const WriteResult r = pack(c, dir() / "Target.MRP");
    ASSERT_TRUE(r.ok()) << r.message;
    const Bytes out = fixtures::readFile(dir() / "Target.MRP");
    // With no items the index and the data are both empty, so the file is just the 240-byte
    // header. The words at 8 and 12 hold 240 as well: the first is the file size and the second
    // the place where the index starts.
    ASSERT_EQ(out.size(), 240u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{'M', 'R', 'P', 'G'}));
    EXPECT_EQ(GetWord(out, 8), 240u);
    EXPECT_EQ(GetWord(out, 12), 240u);
    // $000000F0 is 240 in hexadecimal, the position right after the header. The three dumps are
    // still made for an empty composition, each with a count of 0.
    EXPECT_EQ(m_debug.lines, (std::vector<std::string>{"** Offset start at $000000F0", "dump 0",
                                                       "dump 0", "dump 0"}));
    EXPECT_EQ(LoadPackageFile(dir() / "Target.MRP").catalogue.count(), 0u);
}

TEST_F(BuilderTest, OneSourceEntryIsCopiedFromItsOwnOffset) {
    const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The 33-byte pad entry comes first so that "a" does not sit at the first data offset of its
    // source. A copy taken from the wrong place would bring in 0xEE bytes instead of 1 to 10.
    const fs::path src =
        write("src.mrp", fixtures::makePackage({{"pad", Bytes(33, 0xEE)}, {"a", ten, 77}}));
    Composition c;
    ASSERT_EQ(c.openSource(src), AddResult::Added);
    EXPECT_EQ(c.CurrentSourceSlot, 1u);
    ASSERT_EQ(c.addSourceEntries({1}), AddResult::Added);
    // The offset in the row text is the entry's place in its source package, not the place it will
    // get in the output.
    EXPECT_EQ(c.composedRowText(0),
              "a  -- src.mrp , len=10, ofs " + std::to_string(c.ComposedRecords[0].Offset));
    ASSERT_TRUE(pack(c, dir() / "Target.MRP").ok());

    const Bytes out = fixtures::readFile(dir() / "Target.MRP");
    // The sum is 240 for the header, 18 for the index record (4 for the name length, 2 for "a" and
    // its zero, 4 each for offset, length and extra), 10 for the heading in front of the data (4 +
    // 2 + 4) and 10 bytes of data, 278 in all.
    ASSERT_EQ(out.size(), 278u);
    EXPECT_EQ(GetWord(out, 4), 240u + 18 - 8);  // readers take exactly the stored entries
    EXPECT_EQ(GetWord(out, 8), 278u);
    // Within the index record the offset follows the 4-byte name length and the 2-byte name, hence
    // 240 + 6. It holds 268, the start of the data itself, and so skips the 10-byte heading at
    // 258.
    EXPECT_EQ(GetWord(out, 240 + 6), 268u);
    EXPECT_EQ(Bytes(out.begin() + 258, out.begin() + 268),
              (Bytes{2, 0, 0, 0, 'a', 0, 10, 0, 0, 0}));
    EXPECT_EQ(Bytes(out.begin() + 268, out.end()), ten);
    const LoadedPackage back = LoadPackageFile(dir() / "Target.MRP");
    ASSERT_EQ(back.catalogue.count(), 1u);
    EXPECT_EQ(back.catalogue.entries[0].Extra, 77u);
    // The writer reports each item as its name and its zero-based position in the composition.
    EXPECT_EQ(m_debug.lines.front(), "a=0");
}

TEST_F(BuilderTest, LooseFilesArePreparedAsGzipCopiesOrKeptWhole) {
    const fs::path plainA = write("one.txt", Bytes(5000, 'x'));
    const fs::path plainB = write("two.bin", {7});
    // This file is gzip already, so it must be stored exactly as it is. Compressing it again would
    // still unpack to something valid, so the test below compares the stored bytes with gz
    // directly and not only after unpacking.
    const Bytes gz = GzipBytes(Bytes(3000, 'z'));
    const fs::path gzFile = write("already.gz", gz);
    const std::vector<std::string> before = FolderNames(dir());

    Composition c;
    ASSERT_EQ(c.addLooseFile(plainA), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(gzFile), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(plainB), AddResult::Added);
    EXPECT_EQ(c.composedRowText(1), "already.gz  -- 路徑  " + dir().string() + "/");
    ASSERT_TRUE(pack(c, dir() / "Target.MRP").ok());
    // Origins are filled in during the run. Compressed copies are numbered upwards from 0x4000 in
    // the order of their files, while the file kept whole gets 0xFFFF and uses up no number, so
    // the third item is 0x4001 and not 0x4002.
    EXPECT_EQ(c.ComposedOrigins, (std::vector<OriginCode>{0x4000, 0xFFFF, 0x4001}));
    // The compressed copies lived in a private folder of the run: nothing is left beside the
    // loose files, and the folder is gone.
    std::vector<std::string> expected = before;
    expected.push_back("Target.MRP");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir()), expected);
    EXPECT_EQ(FolderNames(m_work.path().toStdString()), std::vector<std::string>{});

    const LoadedPackage back = LoadPackageFile(dir() / "Target.MRP");
    ASSERT_EQ(back.catalogue.count(), 3u);
    EXPECT_EQ(back.name(0), "one.txt");
    EXPECT_EQ(back.name(1), "already.gz");
    EXPECT_EQ(entryBytes(dir() / "Target.MRP", 1), gz);
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 0)), Bytes(5000, 'x'));
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 2)), Bytes{7});

    // Compression is deterministic: further runs lay out the same package byte for byte.
    const Bytes first = fixtures::readFile(dir() / "Target.MRP");
    for (int run = 0; run < 3; ++run) {
        // Each round gives the file a different modification time. A gzip header has a field for
        // that time, so a copy that recorded it would make the packages differ here.
        fs::last_write_time(plainA, fs::file_time_type::clock::now() + std::chrono::hours(run + 1));
        ASSERT_TRUE(pack(c, dir() / "Again.MRP").ok());
        EXPECT_EQ(fixtures::readFile(dir() / "Again.MRP"), first) << run;
    }
}

// With no thread to be had (one worker, or none), the pool still compresses every job and
// never throws.
TEST_F(BuilderTest, CompressionGoesOnWhenThreadsCannotStart) {
    // With 0 the launcher throws on the first request for a thread; with 1 it grants one worker
    // and throws on any later request. Either way all five jobs have to be finished.
    for (const unsigned threadsGiven : {0u, 1u}) {
        std::vector<fs::path> files;
        for (int k = 0; k < 5; ++k)
            files.push_back(write("f" + std::to_string(k), Bytes(1000 + k, std::uint8_t('a' + k))));
        std::vector<PreparedFile> results(files.size());
        unsigned started = 0;
        {
            // The launcher stands in for thread creation and fails with the same kind of
            // system_error that std::jthread throws when the system has no threads left.
            CompressionPool pool(results, files, [&](std::function<void()> run) {
                if (started == threadsGiven)
                    throw std::system_error(
                        std::make_error_code(std::errc::resource_unavailable_try_again));
                ++started;
                return std::jthread(std::move(run));
            });
            for (std::size_t k = 0; k < files.size(); ++k)
                pool.submit(
                    CompressionJob{k, std::make_shared<const files::RegularFile>(files[k]), {}});
            // Waiting in slices until nothing is pending lets the jobs finish in both cases. The
            // pool is then destroyed at the end of the block, so no worker can still be writing
            // when the results are read.
            while (pool.pending() > 0)
                pool.waitSlice(0);
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            ASSERT_TRUE(results[k].copy) << threadsGiven << " " << k << " " << results[k].error;
            Bytes packed(std::size_t(results[k].copy->size()));
            ASSERT_EQ(results[k].copy->readAt(packed, 0), std::int64_t(packed.size()));
            EXPECT_EQ(gunzip(packed), Bytes(1000 + k, std::uint8_t('a' + k)));
        }
    }
}

TEST_F(BuilderTest, ALooseFileNamedSeveralTimesIsPreparedOnce) {
    Bytes text(6000);
    // The pattern steps through the alphabet by seven: index 0 gives 'a', 1 gives 'h', and 4 gives
    // 28 % 26 = 2, thus 'c'. A shifted or truncated copy would not match it, as it might with a
    // run of one letter.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = std::uint8_t('a' + i * 7 % 26);
    const fs::path file = write("part.txt", text);
    write("part.gz", Bytes(1, 0));
    // The link has another path but leads to the same file, so the last case expects it to share
    // the copy made for part.txt. Comparing paths as text would not be enough for that.
    fs::create_symlink(file, dir() / "alias.txt");
    struct Case {
        const char* what;
        std::vector<fs::path> items;
    };
    const std::vector<Case> cases = {
        {"twice", {file, file}},
        {"three times between others", {file, dir() / "part.gz", file, file}},
        {"through a link too", {file, dir() / "alias.txt"}},
    };
    for (const Case& k : cases) {
        Composition c;
        for (const auto& item : k.items)
            ASSERT_EQ(c.addLooseFile(item), AddResult::Added);
        const WriteResult r = pack(c, dir() / "Target.MRP");
        ASSERT_TRUE(r.ok()) << k.what << ": " << r.message;
        const LoadedPackage back = LoadPackageFile(dir() / "Target.MRP");
        ASSERT_EQ(back.catalogue.count(), k.items.size()) << k.what;
        // Holds the stored bytes of the previous mention. Comparing each mention with the one
        // before it is enough to prove that all of them are equal.
        std::optional<Bytes> stored;
        for (std::size_t i = 0; i < k.items.size(); ++i) {
            if (k.items[i].filename() == "part.gz") continue;
            const Bytes here = entryBytes(dir() / "Target.MRP", i);
            EXPECT_EQ(gunzip(here), text) << k.what << " " << i;
            if (stored) {
                EXPECT_EQ(here, *stored) << k.what << ": every mention takes the same bytes";
            }
            stored = here;
            // The shared origin is what shows that a single copy was made. Two copies with equal
            // bytes would pass the comparison above but would carry two numbers, 0x4000 and
            // 0x4001.
            EXPECT_EQ(c.ComposedOrigins[i], 0x4000) << k.what;
        }
    }
}

TEST_F(BuilderTest, LooseFileCopiesNeverLandBesideTheUsersFiles) {
    // A link planted at the old copy's name, a user's own f.x, and f.x packed beside f.
    QTemporaryDir elsewhere;
    const fs::path victim = fs::path(elsewhere.path().toStdString()) / "precious";
    fixtures::writeFile(victim, {'k', 'e', 'e', 'p'});
    const fs::path f = write("f", Bytes(4000, 'F'));
    fs::create_symlink(victim, dir() / "f.x");
    const fs::path g = write("g", Bytes(3000, 'G'));
    const fs::path gx = write("g.x", {'m', 'i', 'n', 'e'});
    const std::vector<std::string> before = FolderNames(dir());

    Composition c;
    ASSERT_EQ(c.addLooseFile(g), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(gx), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(f), AddResult::Added);
    const WriteResult r = pack(c, dir() / "Target.MRP");
    ASSERT_TRUE(r.ok()) << r.message;

    // The link must still be a link with its old target, and the file behind it must keep its
    // content. The two are checked apart because a write through the link would spoil the target
    // and leave the link as it was, while a replacement would do the opposite.
    EXPECT_TRUE(fs::is_symlink(dir() / "f.x"));
    EXPECT_EQ(fs::read_symlink(dir() / "f.x"), victim);
    EXPECT_EQ(fixtures::readFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(fixtures::readFile(gx), (Bytes{'m', 'i', 'n', 'e'}));
    const LoadedPackage back = LoadPackageFile(dir() / "Target.MRP");
    ASSERT_EQ(back.catalogue.count(), 3u);
    EXPECT_EQ(back.name(0), "g");
    EXPECT_EQ(back.name(1), "g.x");
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 0)), Bytes(3000, 'G'));
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 1)), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 2)), Bytes(4000, 'F'));
    std::vector<std::string> expected = before;
    expected.push_back("Target.MRP");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir()), expected);
}

TEST_F(BuilderTest, PreparedCopiesStayPrivateWhileTheRunLasts) {
    // Too large to be compressed in memory: the copy goes to the private folder.
    write("a.txt", Bytes(kMemoryCopyLimit + 1, 'a'));
    Composition c;
    ASSERT_EQ(c.addLooseFile(dir() / "a.txt"), AddResult::Added);
    std::vector<std::string> seen;
    // The progress callback runs while the package is being built, so it can look into the
    // temporary folder before the run clears it. Returning true lets the run go on.
    const Progress look = [&](std::size_t, std::size_t) {
        for (const auto& e : fs::directory_iterator(m_work.path().toStdString())) {
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            // Fifteen characters is the length of "pakscope-build-", which cuts off the part of
            // the name that changes from run to run. The permission bits are printed in decimal,
            // so 0700 reads as 448 on both sides of the comparison below.
            seen.push_back(e.path().filename().string().substr(0, 15) +
                           (S_ISDIR(st.st_mode) ? " dir " : " ") +
                           std::to_string(st.st_mode & 0777));
        }
        return true;
    };
    ASSERT_TRUE(WritePackage(c, {}, dir() / "T.MRP", m_debug, look).ok());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "pakscope-build- dir " + std::to_string(0700));
    EXPECT_EQ(FolderNames(m_work.path().toStdString()), std::vector<std::string>{});
}

TEST_F(BuilderTest, DebugLinesAreGbk) {
    const fs::path chinese = write("片头.txt", {'c'});
    // The emoji is valid UTF-8 but has no GBK form, and the next name is not valid UTF-8 at all.
    // In both cases the debug line shows each such byte as a \x escape, so the line stays readable
    // GBK.
    const fs::path emoji = write("e\xF0\x9F\x98\x80.txt", {'e'});
    const fs::path badBytes = write("b\xFF.txt", {'b'});
    const std::string gbkName = "\xD6\xD0\xCE\xC4";  // an entry name as packages store it
    const fs::path src = write("s.mrp", fixtures::makePackage({{gbkName, Bytes(100, 1)}}));
    Composition c;
    ASSERT_EQ(c.addLooseFile(chinese), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(emoji), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(badBytes), AddResult::Added);
    ASSERT_EQ(c.openSource(src), AddResult::Added);
    ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
    ASSERT_TRUE(pack(c, dir() / "T.MRP").ok());
    const std::string folder = *text::Utf8ToGbk(dir().string() + "/");
    // The first four lines are the name and position lines of the four items. Loose files appear
    // with their whole path converted to GBK, the source entry only with its name, whose bytes are
    // GBK already and must not be converted again.
    const std::vector<std::string> values(m_debug.lines.begin(), m_debug.lines.begin() + 4);
    EXPECT_EQ(values, (std::vector<std::string>{folder + "\xC6\xAC\xCD\xB7.txt=0",
                                                folder + "e\\xF0\\x9F\\x98\\x80.txt=1",
                                                folder + "b\\xFF.txt=2", gbkName + "=3"}));

    // The writer's own message, in GBK, followed by the entry's name as stored.
    Bytes cut = fixtures::readFile(src);
    // Cutting ten bytes off the end makes the 100-byte entry read short although the composition
    // still has its old length. It is the last item, so its error line is also the last line
    // recorded.
    cut.resize(cut.size() - 10);
    fixtures::writeFile(src, cut);
    m_debug.lines.clear();
    EXPECT_EQ(pack(c, dir() / "T.MRP").status, WriteResult::Status::ItemFailed);
    ASSERT_FALSE(m_debug.lines.empty());
    EXPECT_EQ(m_debug.lines.back(), *text::Utf8ToGbk("寫出檔案時, 發生錯誤: ") + gbkName);
}

TEST_F(BuilderTest, ItemsAreCopiedInBoundedPieces) {
    const fs::path out = write("Target.MRP", {'o', 'l', 'd'});
    // A small package whose one entry claims 0xF0000000 bytes.
    Bytes damaged = fixtures::makePackage({{"big.bin", Bytes(100, 5)}});
    // Changes the length in the index record: 240 for the header, 4 for the name length, 8 for
    // "big.bin" with its zero and 4 for the offset. The value claims 3.75 GiB for an entry of 100
    // bytes.
    fixtures::putWord(damaged, 240 + 4 + 8 + 4, 0xF0000000u);
    const fs::path src = write("damaged.mrp", damaged);
    // A loose gzip file of 256 MiB that takes no room on disk.
    const fs::path huge = dir() / "huge.gz";
    // The two leading gzip bytes are enough for the file to be kept whole. The rest is a hole that
    // reads as zeros and would shrink to very little if it were compressed, so the size check at
    // the end also proves that it was copied as it is.
    fixtures::writeFile(huge, {0x1F, 0x8B});
    fs::resize_file(huge, std::uint64_t(256) << 20);

    struct Case {
        const char* what;
        std::function<void(Composition&)> setUp;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"entry claiming far more than its package",
         [&](Composition& c) {
             ASSERT_EQ(c.openSource(src), AddResult::Added);
             ASSERT_EQ(c.SourceRecords.entries[0].Length, 0xF0000000u);
             ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
         },
         false},
        {"large loose file",
         [&](Composition& c) { ASSERT_EQ(c.addLooseFile(huge), AddResult::Added); }, true},
    };
    for (const Case& k : cases) {
        Composition c;
        k.setUp(c);
        m_debug.lines.clear();
        // The base is taken afresh for each case, because memory the process still holds from an
        // earlier case counts as resident. The peak may then rise by less than 64 MiB, far below
        // the 256 MiB of the loose file or the length claimed by the damaged entry.
        const std::uint64_t start = residentBytes("VmRSS");
        ASSERT_TRUE(resetPeakResident()) << "cannot reset the peak of resident memory";
        const WriteResult r = pack(c, dir() / (k.ok ? "Large.MRP" : "Target.MRP"));
        const std::uint64_t peak = residentBytes("VmHWM");
        EXPECT_LT(peak, start + (std::uint64_t(64) << 20)) << k.what << ": the item was held whole";
        EXPECT_EQ(r.ok(), k.ok) << k.what << ": " << r.message;
        if (k.ok) continue;
        EXPECT_EQ(r.message, "entry reads short from " + src.string() +
                                 " (its package changed or is damaged)");
        ASSERT_FALSE(m_debug.lines.empty());
        EXPECT_EQ(m_debug.lines.back(), *text::Utf8ToGbk("寫出檔案時, 發生錯誤: ") + "big.bin");
        EXPECT_EQ(fixtures::readFile(out), (Bytes{'o', 'l', 'd'}));
    }
    // Beyond the 256 MiB of data there are 240 bytes of header, 24 of index (4 + 8 + 12, the name
    // being "huge.gz" with its zero) and 16 of heading before the data (4 + 8 + 4).
    EXPECT_EQ(fs::file_size(dir() / "Large.MRP"), (std::uint64_t(256) << 20) + 240 + 24 + 16);
}

TEST_F(BuilderTest, NamedPipesAreRefusedWithoutWaiting) {
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does so here. If the builder opened it in that way, the test would hang instead of failing.
    const fixtures::Fifo pipe(dir() / "p");
    ASSERT_TRUE(pipe.ok());
    const fs::path out = write("Target.MRP", {'o', 'l', 'd'});
    Composition c;
    EXPECT_EQ(c.openSource(pipe.path()), AddResult::NotARegularFile);
    EXPECT_EQ(c.CurrentSourceSlot, 0u);
    // Adding a loose file does not check what kind of file it is, so the pipe is accepted here and
    // refused only when the package is written. openSource has to read its file at once and
    // therefore refuses straight away.
    ASSERT_EQ(c.addLooseFile(pipe.path()), AddResult::Added);
    const WriteResult r = pack(c, out);
    EXPECT_EQ(r.status, WriteResult::Status::ItemFailed);
    EXPECT_EQ(r.problem, ItemProblem::NotRegular);
    EXPECT_EQ(r.message, "not a regular file (a pipe, device or folder): " + pipe.path().string());
    EXPECT_EQ(fixtures::readFile(out), (Bytes{'o', 'l', 'd'}));
}

TEST_F(BuilderTest, AStoppedRunLeavesNothingBehind) {
    const fs::path out = write("Target.MRP", {'o', 'l', 'd'});
    const fs::path src = write("s.mrp", fixtures::makePackage({{"e", Bytes(3 << 20, 9)}}));
    // Too large for memory, and slow enough to compress that a stop at the first chance
    // comes while a worker is on it.
    write("plain.txt", textBytes(4 << 20, 1));
    const std::vector<std::string> before = FolderNames(dir());
    // The chances to stop, told by what they report (the preparation's 1 loose file, then 2
    // items written): the first, in the middle of the 3 MiB entry, and the last (the data is
    // on disk, the package not yet replaced).
    struct Case {
        const char* what;
        std::size_t done;
        std::size_t nth;
    };
    const std::vector<Case> cases = {
        {"while compressing", 0, 1},
        {"inside the 3 MiB entry", 2, 2},
        {"before the rename", 3, 2},
    };
    for (const Case& k : cases) {
        Composition c;
        ASSERT_EQ(c.addLooseFile(dir() / "plain.txt"), AddResult::Added);
        ASSERT_EQ(c.openSource(src), AddResult::Added);
        ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
        std::size_t seen = 0;
        std::size_t calls = 0;
        const Progress stop = [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 3u);
            ++calls;
            // The counter moves only on calls that report the chosen done value, and the nth of
            // these returns false to stop the run. For { 2, 2 } the first report of 2 lets the run
            // pass and the second stops it inside the entry. Another call with the same value
            // after the stop would push the counter beyond nth and fail the check below.
            return !(done == k.done && ++seen == k.nth);
        };
        const WriteResult r = WritePackage(c, {}, out, m_debug, stop);
        EXPECT_EQ(r.status, WriteResult::Status::Cancelled) << k.what;
        EXPECT_EQ(seen, k.nth) << k.what << ": asked once more after the stop (" << calls
                               << " calls)";
        EXPECT_EQ(fixtures::readFile(out), (Bytes{'o', 'l', 'd'})) << k.what;
        EXPECT_EQ(FolderNames(dir()), before) << k.what;
        EXPECT_EQ(FolderNames(m_work.path().toStdString()), std::vector<std::string>{}) << k.what;
    }
}

TEST_F(BuilderTest, PackingIsDeterministic) {
    // One loose file compressed in memory, one through the private folder, and the small one
    // named three times: two runs, with new modification times between them, give the same
    // bytes, and every copy is exactly the engine's gzip form of its file.
    const Bytes small = textBytes(20000, 2);
    // Just over the limit for copies held in memory, so this file takes the way through the
    // private folder while the small one does not. Both ways have to give the same gzip bytes as
    // GzipBytes.
    const Bytes large = textBytes(kMemoryCopyLimit + 4096, 3);
    const fs::path a = write("small.txt", small);
    const fs::path b = write("large.txt", large);
    Composition c;
    for (const fs::path& item : {a, b, a, a})
        ASSERT_EQ(c.addLooseFile(item), AddResult::Added);
    ASSERT_TRUE(pack(c, dir() / "One.MRP").ok());
    // The times move by different amounts and in opposite directions between the runs, so neither
    // the times themselves nor which file is newer may influence the package.
    fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(1));
    fs::last_write_time(b, fs::last_write_time(b) - std::chrono::hours(30));
    const WriteResult r = pack(c, dir() / "Two.MRP");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(fixtures::readFile(dir() / "Two.MRP"), fixtures::readFile(dir() / "One.MRP"));
    EXPECT_EQ(c.ComposedOrigins, (std::vector<OriginCode>{0x4000, 0x4001, 0x4000, 0x4000}));
    const Bytes gzSmall = GzipBytes(small);
    EXPECT_EQ(entryBytes(dir() / "Two.MRP", 0), gzSmall);
    EXPECT_EQ(entryBytes(dir() / "Two.MRP", 1), GzipBytes(large));
    EXPECT_EQ(entryBytes(dir() / "Two.MRP", 2), gzSmall);
    EXPECT_EQ(entryBytes(dir() / "Two.MRP", 3), gzSmall);
}

TEST_F(BuilderTest, LongAndChineseNames) {
    const std::string longName(300, 'n');
    const fs::path src = write("s.mrp", fixtures::makePackage({{longName, {1}}}));
    const fs::path chinese = write("中文.txt", {'c'});
    Composition c;
    ASSERT_EQ(c.openSource(src), AddResult::Added);
    ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(chinese), AddResult::Added);
    ASSERT_TRUE(pack(c, dir() / "T.MRP").ok());
    const Bytes out = fixtures::readFile(dir() / "T.MRP");
    // A stored name takes at most 256 bytes with its closing zero. The name of 300 letters is
    // therefore cut to 255, and the length word at the start of the index counts the zero too.
    EXPECT_EQ(GetWord(out, 240), 256u);
    const LoadedPackage back = LoadPackageFile(dir() / "T.MRP");
    ASSERT_EQ(back.catalogue.count(), 2u);
    EXPECT_EQ(back.name(0), std::string(255, 'n'));
    EXPECT_EQ(back.name(1), "\xD6\xD0\xCE\xC4.txt");
}

TEST_F(BuilderTest, FailuresLeaveThePreviousOutputIntact) {
    const fs::path out = write("Target.MRP", {'o', 'l', 'd'});
    const fs::path src = write("s.mrp", fixtures::makePackage({{"e", Bytes(100, 3)}}));
    struct Case {
        const char* what;
        std::function<void(Composition&, HeaderFields&)> setUp;
        WriteResult::Status status;
        // Whether the last debug line must report the failure. A bad header number is turned down
        // with a message in the result only, so that case expects no such line.
        bool errorLine;
    };
    const std::vector<Case> cases = {
        {"bad number",
         [&](Composition& c, HeaderFields& f) {
             (void)c.addLooseFile(dir() / "missing");
             f.OtherValues[2] = "abc";
         },
         WriteResult::Status::BadNumber, false},
        {"missing loose file",
         [&](Composition& c, HeaderFields&) { (void)c.addLooseFile(dir() / "missing"); },
         WriteResult::Status::ItemFailed, true},
        {"source changed after opening",
         [&](Composition& c, HeaderFields&) {
             ASSERT_EQ(c.openSource(src), AddResult::Added);
             ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
             // The source is cut after its entry was added, so the composition holds a length the
             // file can no longer supply. This damages s.mrp for good, so a case that needs it
             // intact has to come before this one.
             Bytes cut = fixtures::readFile(src);
             cut.resize(cut.size() - 50);
             fixtures::writeFile(dir() / "s.mrp", cut);
         },
         WriteResult::Status::ItemFailed, true},
    };
    for (const Case& k : cases) {
        Composition c;
        HeaderFields f;
        m_debug.lines.clear();
        k.setUp(c, f);
        const WriteResult r = pack(c, out, f);
        EXPECT_EQ(r.status, k.status) << k.what;
        EXPECT_FALSE(r.message.empty()) << k.what;
        EXPECT_EQ(fixtures::readFile(out), (Bytes{'o', 'l', 'd'})) << k.what;
        const bool sawError = !m_debug.lines.empty() &&
                              (m_debug.lines.back() == "Error !" ||
                               m_debug.lines.back().starts_with(*text::Utf8ToGbk("寫出檔案時")));
        EXPECT_EQ(sawError, k.errorLine) << k.what;
    }
    // The folder does not exist and must not be created. The composition is made on the heap and
    // dereferenced because pack takes a reference that cannot bind to a temporary; it lives until
    // the end of the statement.
    EXPECT_EQ(pack(*std::make_unique<Composition>(), dir() / "no" / "dir" / "T.MRP").status,
              WriteResult::Status::CannotWrite);
    EXPECT_EQ(FolderNames(dir()), (std::vector<std::string>{"Target.MRP", "s.mrp"}));
}

namespace {

using fixtures::permissionBits;

// No hidden file of a write is left in the folder.
bool noneHidden(const fs::path& folder) {
    for (const std::string& name : FolderNames(folder))
        if (name.starts_with(".pakscope-")) return false;
    return true;
}

}  // namespace

TEST_F(BuilderTest, AReplacedPackageKeepsItsModeAndALinkStaysALink) {
    // New files come out 0644 here, so a kept 0640 cannot be a new file's by chance.
    const fixtures::ScopedUmask mask(022);
    const fs::path src = write("s.mrp", fixtures::makePackage({{"e", Bytes(100, 3)}}));
    Composition c;
    ASSERT_EQ(c.openSource(src), AddResult::Added);
    ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
    ASSERT_TRUE(pack(c, dir() / "Fresh.MRP").ok());
    const Bytes package = fixtures::readFile(dir() / "Fresh.MRP");
    ASSERT_EQ(permissionBits(dir() / "Fresh.MRP"), mode_t(0644));

    QTemporaryDir elsewhere;
    const fs::path other = elsewhere.path().toStdString();
    const fs::path old = write("Plain.MRP", {'o', 'l', 'd'});
    fixtures::writeFile(other / "Real.MRP", {'o', 'l', 'd'});
    for (const fs::path& file : {old, other / "Real.MRP"})
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    fs::create_symlink(other / "Real.MRP", dir() / "Link.MRP");
    fs::create_directory(dir() / "later");
    // The target is relative, so it counts from the folder of the link and not from the working
    // folder. The file does not exist yet: writing through the link must create it in "later" and
    // keep the link.
    fs::create_symlink("later/New.MRP", dir() / "Dangling.MRP");
    const struct {
        const char* name;  // written to
        fs::path lands;    // the file that then holds the package
        mode_t mode;
    } cases[] = {
        {"Plain.MRP", old, 0640},
        {"Link.MRP", other / "Real.MRP", 0640},
        {"Dangling.MRP", dir() / "later" / "New.MRP", 0644},
    };
    for (const auto& k : cases) {
        const fs::path out = dir() / k.name;
        // The target is read before packing so that it can be compared afterwards. An empty path
        // marks a plain file, for which the link checks are skipped.
        const fs::path link = fs::is_symlink(out) ? fs::read_symlink(out) : fs::path();
        const WriteResult r = pack(c, out);
        ASSERT_TRUE(r.ok()) << k.name << ": " << r.message;
        EXPECT_EQ(fixtures::readFile(k.lands), package) << k.name;
        EXPECT_EQ(permissionBits(k.lands), k.mode) << k.name;
        if (!link.empty()) {
            EXPECT_TRUE(fs::is_symlink(out)) << k.name;
            EXPECT_EQ(fs::read_symlink(out), link) << k.name;
        }
        // The other folders are searched too, since a package written through a link lands in the
        // folder of the target and a leftover of the write could lie there.
        for (const fs::path& folder : {dir(), dir() / "later", other})
            EXPECT_TRUE(noneHidden(folder)) << k.name << " in " << folder;
    }

    // Two links naming each other: refused before anything is made, the links as they were.
    fs::create_symlink("LoopB.MRP", dir() / "LoopA.MRP");
    fs::create_symlink("LoopA.MRP", dir() / "LoopB.MRP");
    const std::vector<std::string> before = FolderNames(dir());
    const WriteResult r = pack(c, dir() / "LoopA.MRP");
    EXPECT_EQ(r.status, WriteResult::Status::CannotWrite);
    EXPECT_EQ(r.message,
              "cannot write " + (dir() / "LoopA.MRP").string() + ": " + std::strerror(ELOOP));
    EXPECT_EQ(fs::read_symlink(dir() / "LoopA.MRP"), "LoopB.MRP");
    EXPECT_EQ(fs::read_symlink(dir() / "LoopB.MRP"), "LoopA.MRP");
    EXPECT_EQ(FolderNames(dir()), before);
}

TEST_F(BuilderTest, CompositionTablesAndLimits) {
    const fs::path a = write("a.mrp", fixtures::makePackage({{"x", {1}}, {"y", {2}}, {"z", {3}}}));
    write("no.txt", {'n', 'o'});
    Composition c;
    EXPECT_EQ(c.openSource(dir() / "no.txt"), AddResult::NotAPackage);
    EXPECT_EQ(c.openSource(dir() / "none.mrp"), AddResult::CannotOpen);
    EXPECT_EQ(c.CurrentSourceSlot, 0u);
    ASSERT_EQ(c.openSource(a), AddResult::Added);
    EXPECT_EQ(c.CurrentSourceSlot, 1u);
    EXPECT_EQ(c.sourceRowText(2),
              "z , len=1, ofs " + std::to_string(c.SourceRecords.entries[2].Offset));
    // Rows that are not there read as empty, never as a fault.
    EXPECT_EQ(c.sourceRowText(3), "");
    EXPECT_EQ(c.sourceName(99), "");
    EXPECT_EQ(c.composedRowText(0), "");
    ASSERT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::Added);
    ASSERT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::Added);  // duplicates are allowed
    EXPECT_EQ(c.ComposedCount(), 6u);
    // Starting from x y z x y z, removing positions 1 and 2 leaves x x y z. Removing them one
    // after the other from the front without allowing for the shift would leave x z y z, and the
    // check of position 1 would catch it.
    c.removeItems({1, 2});  // two adjacent items
    ASSERT_EQ(c.ComposedCount(), 4u);
    EXPECT_EQ(c.ComposedRecords[1].Name, "x");
    EXPECT_EQ(c.ComposedRecords[3].Name, "z");
    // An item taken from a source has the slot number of that source as its origin, and slots
    // count from 1. CurrentSourceSlot 0 thus means that no source is open.
    EXPECT_EQ(c.ComposedOrigins, (std::vector<OriginCode>{1, 1, 1, 1}));

    // The same package may be opened again and takes a new slot each time. One slot is in use
    // already, so the loop starts at 1 and fills the rest up to slot 31.
    for (std::size_t i = 1; i < kMaxSourceSlots; ++i)
        ASSERT_EQ(c.openSource(a), AddResult::Added);
    EXPECT_EQ(c.CurrentSourceSlot, 31u);
    EXPECT_EQ(c.openSource(a), AddResult::SourceSlotsFull);
    EXPECT_EQ(c.CurrentSourceSlot, 31u);

    // Starting from four items, the loop adds three at a time until fewer than three places are
    // left. It ends with one place free, and the next addition of three must be refused as a whole
    // instead of filling that place.
    while (c.ComposedCount() + 3 <= kMaxComposedItems)
        ASSERT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::Added);
    EXPECT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::ItemsFull);  // never half an addition
    EXPECT_EQ(c.ComposedCount(), kMaxComposedItems - 1);
    c.clearItems();
    EXPECT_EQ(c.ComposedCount(), 0u);
    EXPECT_EQ(c.CurrentSourceSlot, 31u);
}

// With the working folder gone, a relative path cannot be made absolute: it is kept as given.
TEST_F(BuilderTest, ALooseFileWithoutAWorkingFolderIsKeptAsGiven) {
    const fs::path home = fs::current_path();
    const fs::path gone = dir() / "gone";
    fs::create_directory(gone);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    fs::remove(gone);
    Composition c;
    const AddResult added = c.addLooseFile("notes.txt");
    // The way back to the old folder comes before the check of the result, because a failed ASSERT
    // leaves the test at once and the following tests would then run in a folder that no longer
    // exists.
    ASSERT_EQ(::chdir(home.c_str()), 0);
    ASSERT_EQ(added, AddResult::Added);
    EXPECT_EQ(c.ComposedRecords[0].Name, "notes.txt");
}

TEST(InfoBlock, FieldsLandInTheirPlaces) {
    HeaderFields f;
    // The five texts cover the accepted forms: decimal, negative, hexadecimal with $ after a
    // leading blank, hexadecimal with 0x, and the smallest 32-bit number.
    f.OtherValues = {"1", "-1", " $10", "0x7FFFFFFF", "-2147483648"};
    const InfoBlockResult r = FillInfoBlock(f);
    ASSERT_TRUE(r.block);
    const PackageInfoBlock& b = *r.block;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 11), "mytest.mrp\0"s);
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 36, 16), "1234567890ABCDEF");
    // The first two values are stored twice: at 52 with the low byte first and at 176 with the
    // high byte first. The value -1 is FF FF FF FF in both orders, so it is the 1 that tells them
    // apart.
    EXPECT_EQ(Bytes(b.begin() + 52, b.begin() + 60), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(b.begin() + 176, b.begin() + 184), (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(GetWord(b, 60), 16u);
    EXPECT_EQ(Bytes(b.begin() + 188, b.begin() + 196),
              (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}));
    // The lengths count GBK bytes, with one for an ASCII letter and two for a Chinese character:
    // nine letters and five wide characters make 19, and the text at offset 12 has 3 + 6 * 2 = 15.
    EXPECT_EQ(text::Utf8ToGbk("Quillmere汉化制作！"),
              std::string(reinterpret_cast<const char*>(b.data()) + 112, 19));
    EXPECT_EQ(text::Utf8ToGbk("我的mrp测试程序"),
              std::string(reinterpret_cast<const char*>(b.data()) + 12, 15));
    EXPECT_TRUE(std::all_of(b.begin() + 196, b.end(), [](std::uint8_t v) { return v == 0; }));

    // The texts may be empty but the numbers may not, so the blank block needs "0" five times. An
    // empty number gives no block at all, as the last check of this test shows.
    HeaderFields empty{"", "", "", "", "", {"0", "0", "0", "0", "0"}};
    const PackageInfoBlock blank = *FillInfoBlock(empty).block;
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](std::uint8_t v) { return v == 0; }));
    // Over-long texts are cut between characters.
    HeaderFields longText;
    longText.InternalName =
        "abcdefghij\xD6\xD0";  // the Chinese character would need bytes 11 and 12
    // The ten letters fill bytes 0 to 9 of the block. Only one more byte is free before the
    // closing zero at 11, which is half of the two-byte character, so the character is dropped
    // whole and byte 10 stays 0.
    EXPECT_EQ(FillInfoBlock(longText).block->at(9), 'j');
    EXPECT_EQ(FillInfoBlock(longText).block->at(10), 0);
    f.OtherValues[3] = "abc";
    EXPECT_EQ(FillInfoBlock(f).badNumber, "abc");
    f.OtherValues[3] = "";
    EXPECT_FALSE(FillInfoBlock(f).block);
}

TEST_F(BuilderTest, RandomCompositionsReadBackExactly) {
    // The seed is fixed, so every run builds the same six rounds and a failure can be repeated. An
    // added or removed call of rng() changes all the data that follows it.
    std::mt19937 rng(20261216);
    for (int round = 0; round < 6; ++round) {
        std::vector<fs::path> sources;
        std::vector<std::vector<fixtures::Entry>> sourceEntries;
        for (int s = 0; s < 3; ++s) {
            std::vector<fixtures::Entry> entries;
            const int n = 1 + int(rng() % 6);
            for (int i = 0; i < n; ++i) {
                // Source entries may be empty, with 0 to 299 bytes, so entries without data are
                // covered as well.
                Bytes data(rng() % 300);
                for (auto& b : data)
                    b = std::uint8_t(rng());
                entries.push_back({"r" + std::to_string(round) + "s" + std::to_string(s) + "e" +
                                       std::to_string(i),
                                   data, std::uint32_t(rng())});
            }
            sourceEntries.push_back(entries);
            sources.push_back(
                write("src" + std::to_string(s) + ".mrp",
                      fixtures::makePackage(entries, fixtures::HeaderConvention(rng() % 3))));
        }
        Composition c;
        struct Expect {
            std::string name;
            Bytes data;
            std::uint32_t extra;
            bool gz;
        };
        std::vector<Expect> expected;
        for (int step = 0; step < 8; ++step) {
            if (rng() % 3 == 0) {
                // Loose files are runs of a single letter from 'a' to 'h'. They can never begin
                // with the gzip bytes, so each one is compressed, and that is what the true flag
                // in the expected item relies on.
                Bytes data(1 + rng() % 500, std::uint8_t('a' + step));
                const std::string name =
                    "loose" + std::to_string(round) + "_" + std::to_string(step);
                ASSERT_EQ(c.addLooseFile(write(name, data)), AddResult::Added);
                expected.push_back({name, data, 0, true});
            } else {
                const std::size_t s = rng() % sources.size();
                // The source is opened again at each use, since addSourceEntries takes its indices
                // from the source opened last. Eight steps need at most eight slots, well within
                // the limit of 31.
                ASSERT_EQ(c.openSource(sources[s]), AddResult::Added);
                const std::size_t k = rng() % sourceEntries[s].size();
                ASSERT_EQ(c.addSourceEntries({k}), AddResult::Added);
                const auto& e = sourceEntries[s][k];
                expected.push_back({e.name, e.data, e.extra, false});
            }
        }
        const fs::path out = dir() / ("round" + std::to_string(round) + ".mrp");
        const WriteResult r = pack(c, out);
        ASSERT_TRUE(r.ok()) << r.message;
        // The size is checked from two sides: the byte count the writer returns and, further down,
        // the size recorded in the header must both equal the size of the file on disk.
        EXPECT_EQ(r.bytes, fs::file_size(out));
        const LoadedPackage back = LoadPackageFile(out);
        ASSERT_EQ(back.catalogue.count(), expected.size());
        EXPECT_EQ(back.header.FileSize, fs::file_size(out));
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(back.name(k), expected[k].name);
            EXPECT_EQ(back.catalogue.entries[k].Extra, expected[k].extra);
            const Bytes stored = entryBytes(out, k);
            EXPECT_EQ(expected[k].gz ? gunzip(stored) : stored, expected[k].data)
                << round << " " << k;
        }
    }
}
