#include "builder/composition.h"
#include "builder/infoblock.h"
#include "builder/writer.h"
#include "fixtures.h"
#include "gzipbridge/entrydata.h"
#include "package/loader.h"
#include "text/gbk.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

using namespace pakscope;
using namespace pakscope::builder;
using fixtures::Bytes;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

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

class BuilderTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    Lines m_debug;
    fs::path dir() const { return m_tmp.path().toStdString(); }
    fs::path write(const std::string& name, const Bytes& b) const {
        fixtures::writeFile(dir() / name, b);
        return dir() / name;
    }
    WriteResult pack(Composition& c, const fs::path& out, HeaderFields fields = {}) {
        return WritePackage(c, fields, out, m_debug);
    }
    Bytes gunzip(const Bytes& packed) {
        Bytes out;
        EXPECT_TRUE(GunzipBytes(packed, out).ok());
        return out;
    }
};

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
    ASSERT_EQ(out.size(), 240u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{'M', 'R', 'P', 'G'}));
    EXPECT_EQ(GetWord(out, 8), 240u);
    EXPECT_EQ(GetWord(out, 12), 240u);
    EXPECT_EQ(m_debug.lines, (std::vector<std::string>{"** Offset start at $000000F0", "dump 0", "dump 0", "dump 0"}));
    EXPECT_EQ(LoadPackageFile(dir() / "Target.MRP").catalogue.count(), 0u);
}

TEST_F(BuilderTest, OneSourceEntryIsCopiedFromItsOwnOffset) {
    const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const fs::path src = write("src.mrp", fixtures::makePackage({{"pad", Bytes(33, 0xEE)}, {"a", ten, 77}}));
    Composition c;
    ASSERT_EQ(c.openSource(src), AddResult::Added);
    EXPECT_EQ(c.CurrentSourceSlot, 1u);
    ASSERT_EQ(c.addSourceEntries({1}), AddResult::Added);
    EXPECT_EQ(c.composedRowText(0), "a  -- src.mrp , len=10, ofs " + std::to_string(c.ComposedRecords[0].Offset));
    ASSERT_TRUE(pack(c, dir() / "Target.MRP").ok());

    const Bytes out = fixtures::readFile(dir() / "Target.MRP");
    ASSERT_EQ(out.size(), 278u);
    EXPECT_EQ(GetWord(out, 4), 240u + 18 - 8);  // readers take exactly the stored entries
    EXPECT_EQ(GetWord(out, 8), 278u);
    EXPECT_EQ(GetWord(out, 240 + 6), 268u);
    EXPECT_EQ(Bytes(out.begin() + 258, out.begin() + 268), (Bytes{2, 0, 0, 0, 'a', 0, 10, 0, 0, 0}));
    EXPECT_EQ(Bytes(out.begin() + 268, out.end()), ten);
    const LoadedPackage back = LoadPackageFile(dir() / "Target.MRP");
    ASSERT_EQ(back.catalogue.count(), 1u);
    EXPECT_EQ(back.catalogue.entries[0].Extra, 77u);
    EXPECT_EQ(m_debug.lines.front(), "a=0");
}

TEST_F(BuilderTest, LooseFilesArePreparedAsGzipCopiesOrKeptWhole) {
    const fs::path plainA = write("one.txt", Bytes(5000, 'x'));
    const fs::path plainB = write("two.bin", {7});
    write("packed", Bytes(3000, 'z'));
    ASSERT_TRUE(RunGzip(dir() / "packed", GzipMode::Compress).ok());
    const Bytes gz = fixtures::readFile(dir() / "packed");
    const fs::path gzFile = write("already.gz", gz);

    Composition c;
    ASSERT_EQ(c.addLooseFile(plainA), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(gzFile), AddResult::Added);
    ASSERT_EQ(c.addLooseFile(plainB), AddResult::Added);
    EXPECT_EQ(c.composedRowText(1), "already.gz  -- 路徑  " + dir().string() + "/");
    ASSERT_TRUE(pack(c, dir() / "Target.MRP").ok());
    EXPECT_EQ(c.ComposedOrigins, (std::vector<OriginCode>{0x4000, 0xFFFF, 0x4001}));
    EXPECT_TRUE(fs::exists(dir() / "one.txt.x"));
    EXPECT_TRUE(fs::exists(dir() / "two.bin.x"));
    EXPECT_FALSE(fs::exists(dir() / "already.gz.x"));

    const LoadedPackage back = LoadPackageFile(dir() / "Target.MRP");
    ASSERT_EQ(back.catalogue.count(), 3u);
    EXPECT_EQ(back.name(0), "one.txt");
    EXPECT_EQ(back.name(1), "already.gz");
    EXPECT_EQ(entryBytes(dir() / "Target.MRP", 1), gz);
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 0)), Bytes(5000, 'x'));
    EXPECT_EQ(gunzip(entryBytes(dir() / "Target.MRP", 2)), Bytes{7});

    // A second run prepares afresh and lays out the same package.
    const Bytes first = fixtures::readFile(dir() / "Target.MRP");
    ASSERT_TRUE(pack(c, dir() / "Again.MRP").ok());
    EXPECT_EQ(fixtures::readFile(dir() / "Again.MRP"), first);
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
        bool errorLine;
    };
    const std::vector<Case> cases = {
        {"bad number", [&](Composition& c, HeaderFields& f) {
             (void)c.addLooseFile(dir() / "missing");
             f.OtherValues[2] = "abc";
         }, WriteResult::Status::BadNumber, false},
        {"missing loose file", [&](Composition& c, HeaderFields&) {
             (void)c.addLooseFile(dir() / "missing");
         }, WriteResult::Status::ItemFailed, true},
        {"source changed after opening", [&](Composition& c, HeaderFields&) {
             ASSERT_EQ(c.openSource(src), AddResult::Added);
             ASSERT_EQ(c.addSourceEntries({0}), AddResult::Added);
             Bytes cut = fixtures::readFile(src);
             cut.resize(cut.size() - 50);
             fixtures::writeFile(dir() / "s.mrp", cut);
         }, WriteResult::Status::ItemFailed, true},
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
                              (m_debug.lines.back() == "Error !" || m_debug.lines.back().starts_with("寫出檔案時"));
        EXPECT_EQ(sawError, k.errorLine) << k.what;
    }
    EXPECT_EQ(pack(*std::make_unique<Composition>(), dir() / "no" / "dir" / "T.MRP").status,
              WriteResult::Status::CannotWrite);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Target.MRP", "s.mrp"}));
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
    EXPECT_EQ(c.sourceRowText(2), "z , len=1, ofs " + std::to_string(c.SourceRecords.entries[2].Offset));
    ASSERT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::Added);
    ASSERT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::Added);  // duplicates are allowed
    EXPECT_EQ(c.ComposedCount(), 6u);
    c.removeItems({1, 2});  // two adjacent items
    ASSERT_EQ(c.ComposedCount(), 4u);
    EXPECT_EQ(c.ComposedRecords[1].Name, "x");
    EXPECT_EQ(c.ComposedRecords[3].Name, "z");
    EXPECT_EQ(c.ComposedOrigins, (std::vector<OriginCode>{1, 1, 1, 1}));

    for (std::size_t i = 1; i < kMaxSourceSlots; ++i) ASSERT_EQ(c.openSource(a), AddResult::Added);
    EXPECT_EQ(c.CurrentSourceSlot, 31u);
    EXPECT_EQ(c.openSource(a), AddResult::SourceSlotsFull);
    EXPECT_EQ(c.CurrentSourceSlot, 31u);

    while (c.ComposedCount() + 3 <= kMaxComposedItems) ASSERT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::Added);
    EXPECT_EQ(c.addSourceEntries({0, 1, 2}), AddResult::ItemsFull);  // never half an addition
    EXPECT_EQ(c.ComposedCount(), kMaxComposedItems - 1);
    c.clearItems();
    EXPECT_EQ(c.ComposedCount(), 0u);
    EXPECT_EQ(c.CurrentSourceSlot, 31u);
}

TEST(InfoBlock, FieldsLandInTheirPlaces) {
    HeaderFields f;
    f.OtherValues = {"1", "-1", " $10", "0x7FFFFFFF", "-2147483648"};
    const InfoBlockResult r = FillInfoBlock(f);
    ASSERT_TRUE(r.block);
    const PackageInfoBlock& b = *r.block;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 11), "mytest.mrp\0"s);
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 36, 16), "1234567890ABCDEF");
    EXPECT_EQ(Bytes(b.begin() + 52, b.begin() + 60), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(b.begin() + 176, b.begin() + 184), (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(GetWord(b, 60), 16u);
    EXPECT_EQ(Bytes(b.begin() + 188, b.begin() + 196), (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}));
    EXPECT_EQ(text::Utf8ToGbk("Quillmere汉化制作！"), std::string(reinterpret_cast<const char*>(b.data()) + 112, 19));
    EXPECT_EQ(text::Utf8ToGbk("我的mrp测试程序"), std::string(reinterpret_cast<const char*>(b.data()) + 12, 15));
    EXPECT_TRUE(std::all_of(b.begin() + 196, b.end(), [](std::uint8_t v) { return v == 0; }));

    HeaderFields empty{"", "", "", "", "", {"0", "0", "0", "0", "0"}};
    const PackageInfoBlock blank = *FillInfoBlock(empty).block;
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](std::uint8_t v) { return v == 0; }));
    // Over-long texts are cut between characters.
    HeaderFields longText;
    longText.InternalName = "abcdefghij\xD6\xD0";  // the Chinese character would need bytes 11 and 12
    EXPECT_EQ(FillInfoBlock(longText).block->at(9), 'j');
    EXPECT_EQ(FillInfoBlock(longText).block->at(10), 0);
    f.OtherValues[3] = "abc";
    EXPECT_EQ(FillInfoBlock(f).badNumber, "abc");
    f.OtherValues[3] = "";
    EXPECT_FALSE(FillInfoBlock(f).block);
}

TEST_F(BuilderTest, RandomCompositionsReadBackExactly) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 6; ++round) {
        std::vector<fs::path> sources;
        std::vector<std::vector<fixtures::Entry>> sourceEntries;
        for (int s = 0; s < 3; ++s) {
            std::vector<fixtures::Entry> entries;
            const int n = 1 + int(rng() % 6);
            for (int i = 0; i < n; ++i) {
                Bytes data(rng() % 300);
                for (auto& b : data) b = std::uint8_t(rng());
                entries.push_back({"r" + std::to_string(round) + "s" + std::to_string(s) + "e" + std::to_string(i), data, std::uint32_t(rng())});
            }
            sourceEntries.push_back(entries);
            sources.push_back(write("src" + std::to_string(s) + ".mrp",
                                    fixtures::makePackage(entries, fixtures::HeaderConvention(rng() % 3))));
        }
        Composition c;
        struct Expect { std::string name; Bytes data; std::uint32_t extra; bool gz; };
        std::vector<Expect> expected;
        for (int step = 0; step < 8; ++step) {
            if (rng() % 3 == 0) {
                Bytes data(1 + rng() % 500, std::uint8_t('a' + step));
                const std::string name = "loose" + std::to_string(round) + "_" + std::to_string(step);
                ASSERT_EQ(c.addLooseFile(write(name, data)), AddResult::Added);
                expected.push_back({name, data, 0, true});
            } else {
                const std::size_t s = rng() % sources.size();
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
        EXPECT_EQ(r.bytes, fs::file_size(out));
        const LoadedPackage back = LoadPackageFile(out);
        ASSERT_EQ(back.catalogue.count(), expected.size());
        EXPECT_EQ(back.header.FileSize, fs::file_size(out));
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(back.name(k), expected[k].name);
            EXPECT_EQ(back.catalogue.entries[k].Extra, expected[k].extra);
            const Bytes stored = entryBytes(out, k);
            EXPECT_EQ(expected[k].gz ? gunzip(stored) : stored, expected[k].data) << round << " " << k;
        }
    }
}
