/*
 * Builds packages in memory, reads them back and checks the entries, names, header texts and the
 * reason the walk through the index ended. Most tests go from fixtures::makePackage, often with
 * some bytes overwritten, through readBytes to a LoadedPackage. In these packages the index starts
 * at byte 240 and the records follow it, so the byte positions in the tests are counted from
 * there. The last two tests go through the file system instead and check which paths are refused,
 * and with what error.
 */
#include "fixtures.h"
#include "package/describe.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace pakscope;
using fixtures::Bytes;
using fixtures::Entry;
using fixtures::HeaderConvention;

namespace {

// The source lasts only for the read, while the tests look at names and entries afterwards, so the
// result must not depend on it.
LoadedPackage readBytes(const Bytes& bytes) {
    MemorySource source(bytes);
    return ReadPackage(source);
}

struct Listed {
    std::string name;
    std::uint32_t offset, length, extra;
    bool operator==(const Listed&) const = default;
};

// Copies each name out of the package into a string, so that whole listings can be compared with
// ==.
std::vector<Listed> listing(const LoadedPackage& pkg) {
    std::vector<Listed> out;
    for (std::size_t k = 0; k < pkg.catalogue.count(); ++k) {
        const auto& e = pkg.catalogue.entries[k];
        out.push_back({std::string(pkg.name(k)), e.Offset, e.Length, e.Extra});
    }
    return out;
}

// In the index an entry takes 4 bytes of name length, the name with its NUL, and three words. That
// makes 25, 25 and 18 bytes here, so the second entry starts at 240 + 25. The second name isn't
// valid UTF-8 and must come back byte for byte; the third entry has no content.
const std::vector<Entry> kThree = {
    {"logo.bmp", {0x1F, 0x8B, 8, 0}, 7},
    {"\xD6\xD0\xCE\xC4.txt", {1, 2, 3, 4, 5}, 0xFFFFFFFF},
    {"z", {}, 42},
};

}  // namespace

TEST(Format, WordsAreLittleEndianAndUnaligned) {
    // Seven bytes are just enough for a word at 3, an odd position that ends with the buffer.
    Bytes b(7, 0);
    PutWord(b, 3, 0x11223344);
    EXPECT_EQ(b, (Bytes{0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(GetWord(b, 3), 0x11223344u);
}

TEST(Catalogue, OneEntryPackageIsLaidOutAndReadBack) {
    Bytes pkg = fixtures::makePackage({{"a", {1, 2, 3}, 0x01020304}});
    // The index takes 4 + 2 + 12 = 18 bytes, and 240 + 18 - 8 = 250. The record at 258 has 4 + 2 +
    // 4 bytes before its content, hence Offset 268 and a file of 268 + 3 = 271 bytes.
    fixtures::putWord(pkg, 4, 250);
    ASSERT_EQ(pkg.size(), 271u);
    // Index at 240: NameLength 2, "a\0", Offset 268, Length 3; record at 258.
    EXPECT_EQ(Bytes(pkg.begin() + 240, pkg.begin() + 246), (Bytes{2, 0, 0, 0, 'a', 0}));
    EXPECT_EQ(GetWord(pkg, 246), 268u);
    EXPECT_EQ(Bytes(pkg.begin() + 258, pkg.end()),
              (Bytes{2, 0, 0, 0, 'a', 0, 3, 0, 0, 0, 1, 2, 3}));

    const LoadedPackage loaded = readBytes(pkg);
    ASSERT_EQ(loaded.status, LoadStatus::Ok);
    // 250 - 240 + 4 = 14, which ends just before the entry's last word, Extra, at 254.
    EXPECT_EQ(loaded.indexLength, 14u);
    // The last entry's Extra comes from the file, although it lies past the 14 bytes.
    EXPECT_EQ(listing(loaded), (std::vector<Listed>{{"a", 268, 3, 0x01020304}}));
    EXPECT_EQ(FileSizeText(loaded.header), "file size: 271 bytes");
    EXPECT_EQ(HeaderSizeText(loaded.header), "header size: 250 bytes");
    EXPECT_EQ(ContentText(loaded.catalogue.count()), "content: 1 files");
    EXPECT_EQ(InfoOffsetText(loaded.header), "info. offset: $0000F0");
}

TEST(Catalogue, EveryHeaderSizeConventionListsExactlyTheStoredEntries) {
    for (auto convention :
         {HeaderConvention::MinusEight, HeaderConvention::MinusFour, HeaderConvention::Zero}) {
        const LoadedPackage loaded = readBytes(fixtures::makePackage(kThree, convention));
        ASSERT_EQ(loaded.status, LoadStatus::Ok);
        const auto got = listing(loaded);
        ASSERT_EQ(got.size(), 3u) << int(convention);
        EXPECT_EQ(got[0].name, "logo.bmp");
        EXPECT_EQ(got[1].name, "\xD6\xD0\xCE\xC4.txt");
        EXPECT_EQ(got[1].extra, 0xFFFFFFFFu);
        // The offset is compared with itself, so this checks the name, length and Extra.
        EXPECT_EQ(got[2], (Listed{"z", got[2].offset, 0, 42}));
        EXPECT_EQ(loaded.indexSource, convention == HeaderConvention::Zero
                                          ? IndexSource::FirstEntry
                                          : IndexSource::HeaderSize);
    }
}

TEST(Catalogue, NamePoolChargesNameLengthPlusOne) {
    const LoadedPackage loaded = readBytes(fixtures::makePackage({{"abcd", {}}, {"xy", {}}}));
    ASSERT_EQ(loaded.catalogue.count(), 2u);
    // The stored lengths include the NUL: 5 + 1 for "abcd" and 3 + 1 for "xy" make 10.
    EXPECT_EQ(loaded.namePool.cursor(), 10u);
    const auto pool = loaded.namePool.bytes();
    EXPECT_EQ(Bytes(pool.begin(), pool.begin() + 10),
              (Bytes{'a', 'b', 'c', 'd', 0, 0, 'x', 'y', 0, 0}));
}

TEST(Catalogue, NameStopsAtFirstNulAndAt255Bytes) {
    Bytes pkg =
        fixtures::makePackage({{std::string("ab\0cd", 5), {9}}, {std::string(300, 'n'), {8}}});
    const LoadedPackage loaded = readBytes(pkg);
    ASSERT_EQ(loaded.catalogue.count(), 2u);
    EXPECT_EQ(loaded.name(0), "ab");
    EXPECT_EQ(loaded.name(1), std::string(255, 'n'));
    // The name is cut at 255 bytes, but the walk must step over all 301 stored ones to find this
    // length.
    EXPECT_EQ(loaded.catalogue.entries[1].Length, 1u);
}

TEST(Catalogue, DamagedHeadersAndIndexes) {
    const Bytes good = fixtures::makePackage(kThree);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        LoadStatus status;
        std::size_t entries;
    };
    // Only a wrong magic or a short header refuses the package; a damaged index still gives Ok
    // with the entries read before the damage. Size 236 gives 236 - 240 + 4 = 0 index bytes. The
    // huge name length would wrap in 32 bits: 269 + 0xFFFFFFF0 comes to 253, back inside the first
    // entry.
    const std::vector<Case> cases = {
        {"wrong magic", [](Bytes& b) { b[3] = 'X'; }, LoadStatus::NotAPackage, 0},
        {"shorter than a header", [](Bytes& b) { b.resize(15); }, LoadStatus::NotAPackage, 0},
        {"header only", [](Bytes& b) { b.resize(16); }, LoadStatus::Ok, 0},
        {"index length 0", [](Bytes& b) { fixtures::putWord(b, 4, 236); }, LoadStatus::Ok, 0},
        {"header size past the end, taken from the first entry",
         [](Bytes& b) { fixtures::putWord(b, 4, 0x7FFFFFFF); }, LoadStatus::Ok, 3},
        {"info offset past the end", [](Bytes& b) { fixtures::putWord(b, 12, 1u << 30); },
         LoadStatus::Ok, 0},
        {"file cut inside the second entry", [](Bytes& b) { b.resize(240 + 25 + 10); },
         LoadStatus::Ok, 1},
        {"huge second name length", [](Bytes& b) { fixtures::putWord(b, 240 + 25, 0xFFFFFFF0); },
         LoadStatus::Ok, 1},
        {"unusable header size and first offset",
         [](Bytes& b) {
             fixtures::putWord(b, 4, 0);
             // The first entry's Offset, after 4 + 9 bytes. With the header size 0 it is what the
             // index's end is worked out from, and 3 lies before the index itself.
             fixtures::putWord(b, 240 + 13, 3);
         },
         LoadStatus::Ok, 0},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        c.damage(b);
        const LoadedPackage loaded = readBytes(b);
        EXPECT_EQ(loaded.status, c.status) << c.what;
        EXPECT_EQ(loaded.catalogue.count(), c.entries) << c.what;
    }
}

TEST(Catalogue, CapacitiesEndTheWalkCleanly) {
    // At 3 pool bytes each these names need 6,300 bytes, so the entry limit is reached long before
    // the pool is full.
    std::vector<Entry> many(2100, Entry{"e", {}});
    LoadedPackage loaded = readBytes(fixtures::makePackage(many));
    EXPECT_EQ(loaded.catalogue.count(), kMaxEntries);
    EXPECT_EQ(loaded.walkEnd, WalkEnd::EntryLimit);

    // 255-byte names take 257 pool bytes each: 255 of them fit 65,536 bytes.
    std::vector<Entry> longNames(300, Entry{std::string(255, 'q'), {}});
    loaded = readBytes(fixtures::makePackage(longNames));
    // 255 × 257 = 65,535 leaves one byte, so the 256th name doesn't fit.
    EXPECT_EQ(loaded.catalogue.count(), 255u);
    EXPECT_EQ(loaded.walkEnd, WalkEnd::PoolFull);
}

// Hex is padded to six digits, but a longer value isn't cut. Words from 0x80000000 up read as
// negative.
TEST(Describe, HexAndSignedTexts) {
    EXPECT_EQ(DollarHex(0x12345678), "$12345678");
    EXPECT_EQ(DollarHex(240), "$0000F0");
    EXPECT_EQ(DollarHex(0xABCDEF), "$ABCDEF");
    EXPECT_EQ(SignedDecimal(0xFFFFFFFF), "-1");
    EXPECT_EQ(SignedDecimal(271), "271");
}

TEST(Loader, FilesOnDisk) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("pakscope-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    fixtures::writeFile(dir / "game.mrp", fixtures::makePackage(kThree));
    EXPECT_EQ(LoadPackageFile(dir / "game.mrp").catalogue.count(), 3u);
    EXPECT_EQ(LoadPackageFile(dir / "missing.mrp").status, LoadStatus::CannotOpen);
    EXPECT_EQ(LoadPackageFile(dir).status, LoadStatus::CannotOpen);
    std::filesystem::remove_all(dir);
}

TEST(Loader, NamedPipesFoldersAndDevicesAreRefusedWithoutWaiting) {
    std::string folder = (std::filesystem::temp_directory_path() / "pakscope-pipe-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the path is made from the string
    // only afterwards.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path dir = folder;
    {
        const fixtures::Fifo fifo(dir / "pipe");  // gone before its folder is
        ASSERT_TRUE(fifo.ok());
        // Opening a pipe that has no writer normally blocks, so a loader that simply opened it
        // would hang here.
        const LoadedPackage fromPipe = LoadPackageFile(fifo.path());
        EXPECT_EQ(fromPipe.status, LoadStatus::CannotOpen);
        EXPECT_TRUE(fromPipe.openError.notRegularFile);
    }

    for (const std::filesystem::path& other : {dir, std::filesystem::path("/dev/null")}) {
        OpenError why;
        EXPECT_EQ(FileSource::open(other, &why), nullptr) << other;
        EXPECT_TRUE(why.notRegularFile) << other;
    }
    // A missing file must be told apart from one of the wrong kind: the flag stays false and the
    // system's error number is kept.
    OpenError why;
    EXPECT_EQ(FileSource::open(dir / "missing", &why), nullptr);
    EXPECT_FALSE(why.notRegularFile);
    EXPECT_EQ(why.number, ENOENT);
    std::filesystem::remove_all(dir);
}
