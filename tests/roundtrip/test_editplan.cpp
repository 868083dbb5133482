// The main window's edit plan: an unchanged plan writes the package back byte for byte under
// every HeaderSize convention, and each change touches only its own entry.
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "package/rawindex.h"
#include "roundtrip/editplan.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::HeaderConvention;
using fixtures::text;
namespace fs = std::filesystem;
using namespace pakscope;

namespace {

struct Written {
    bool ok = false;
    Bytes bytes;
};

class EditPlanTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path at(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }

    fs::path package(const std::string& name, const std::vector<Entry>& entries,
                     HeaderConvention convention = HeaderConvention::MinusEight) {
        fixtures::writeFile(at(name), fixtures::makePackage(entries, convention));
        return at(name);
    }
    static roundtrip::EditPlan open(const fs::path& path) {
        return roundtrip::EditPlan::Of(path, LoadPackageFile(path));
    }
    Written write(const roundtrip::EditPlan& plan, const std::string& name) {
        builder::NoDiagnostics quiet;
        const builder::WriteResult r = builder::WritePlan(plan.plan(), at(name), quiet);
        return {r.ok(), fixtures::readFile(at(name))};
    }
};

const std::vector<Entry> kEntries = {
    {"plain.txt", text("hello"), 7},
    {"packed.bin", GzipBytes(text("packed content")), 0xFFFFFFFF},
    {"empty", {}, 0},
    {"\xC4\x5C.txt", text("gbk name with a 0x5C trail byte"), 2},
};

}  // namespace

TEST_F(EditPlanTest, AnUnchangedPlanWritesThePackageBackUnderEveryConvention) {
    for (const HeaderConvention convention :
         {HeaderConvention::MinusEight, HeaderConvention::MinusFour, HeaderConvention::Zero}) {
        SCOPED_TRACE(int(convention));
        const fs::path in = package("in.mrp", kEntries, convention);
        Bytes original = fixtures::readFile(in);
        // Info block bytes of its own go along too.
        for (std::size_t k = 16; k < 240; ++k)
            original[k] = std::uint8_t(k * 7);
        fixtures::writeFile(in, original);
        const roundtrip::EditPlan plan = open(in);
        EXPECT_FALSE(plan.modified());
        const Written out = write(plan, "out.mrp");
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.bytes, original);
    }
}

TEST_F(EditPlanTest, HeaderSizeConventionIsDetectedFromTheIndexAsStored) {
    PackageHeader h;
    h.InfoOffset = 240;
    const struct {
        std::uint32_t headerSize;
        HeaderSizeRule rule;
    } cases[] = {{240 + 100 - 8, HeaderSizeRule::IndexMinus8},
                 {240 + 100 - 4, HeaderSizeRule::IndexMinus4},
                 {0, HeaderSizeRule::Zero},
                 {12345, HeaderSizeRule::IndexMinus8}};
    for (const auto& c : cases) {
        h.HeaderSize = c.headerSize;
        EXPECT_EQ(DetectHeaderSizeRule(h, 100), c.rule) << c.headerSize;
    }
    const fs::path in = package("in.mrp", kEntries, HeaderConvention::MinusFour);
    const LoadedPackage loaded = LoadPackageFile(in);
    std::uint64_t expected = 0;
    for (const Entry& e : kEntries)
        expected += e.name.size() + 1 + 16;
    // What the detection is given: the bytes the entries take of the index as stored.
    const files::RegularFile file(in);
    EXPECT_EQ(ReadRawIndex(file, loaded, kEntries.size()).bytes, expected);
    EXPECT_EQ(ReadRawIndex(file, loaded, 5000).bytes, expected);
}

TEST_F(EditPlanTest, ChangesKeepHowEachEntryWasStored) {
    const fs::path in = package("in.mrp", kEntries);
    fixtures::writeFile(at("new.txt"), text("new text"));
    fixtures::writeFile(at("added.txt"), text("added loose file"));
    const Bytes gz = GzipBytes(text("already gzip"));
    fixtures::writeFile(at("added.gz"), gz);

    roundtrip::EditPlan plan = open(in);
    // A plain entry stays plain, a gzip entry is compressed again from the new content (or
    // takes it whole when it is gzip data already, as an added file does).
    ASSERT_TRUE(plan.replace(0, builder::ItemSource::file(at("new.txt")), 8));
    ASSERT_TRUE(plan.replace(1, builder::ItemSource::memory(text("new packed")), 10));
    ASSERT_TRUE(plan.rename(2, "renamed"));
    EXPECT_EQ(plan.remove({3, 3, 99}), 1u);
    plan.add(at("added.txt"), "added.txt", 16);
    plan.add(at("added.gz"), "added.gz", gz.size());
    EXPECT_FALSE(plan.replace(9, builder::ItemSource::memory({}), 0));
    EXPECT_TRUE(plan.modified());

    const auto& rows = plan.rows();
    EXPECT_EQ(rows[0].item.stored, builder::Storage::AsIs);
    EXPECT_EQ(rows[0].storedSize(), std::optional<std::uint64_t>(8));
    EXPECT_EQ(rows[1].item.stored, builder::Storage::GzipUnlessGzip);
    EXPECT_EQ(rows[1].storedSize(), std::nullopt);
    EXPECT_TRUE(rows[2].kept() && rows[2].renamed);
    EXPECT_EQ(rows[3].item.stored, builder::Storage::GzipUnlessGzip);
    // Each row keeps the id it was made with through the changes; added rows take new ones,
    // never one a row had before.
    std::vector<std::uint64_t> ids;
    for (const roundtrip::EditRow& row : rows)
        ids.push_back(row.id);
    EXPECT_EQ(std::vector<std::uint64_t>(ids.begin(), ids.begin() + 3),
              (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(ids[3] > 4 && ids[4] > ids[3]);

    const Written out = write(plan, "out.mrp");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.bytes,
              fixtures::makePackage({{"plain.txt", text("new text"), 7},
                                     {"packed.bin", GzipBytes(text("new packed")), 0xFFFFFFFF},
                                     {"renamed", {}, 0},
                                     {"added.txt", GzipBytes(text("added loose file"))},
                                     {"added.gz", gz}}));
}

TEST_F(EditPlanTest, ContentOfEveryKindOfSourceReads) {
    const fs::path in = package("in.mrp", kEntries);
    fixtures::writeFile(at("f.bin"), text("file"));
    const roundtrip::EditPlan plan = open(in);
    const auto read = [](const builder::ItemSource& source) {
        roundtrip::ContentView view = roundtrip::OpenContent(source);
        Bytes out(std::size_t(view.length));
        if (!view.source || view.source->read(view.offset, out) != out.size()) return Bytes{9};
        return out;
    };
    EXPECT_EQ(read(plan.rows()[0].item.source), text("hello"));
    EXPECT_EQ(read(builder::ItemSource::file(at("f.bin"))), text("file"));
    EXPECT_EQ(read(builder::ItemSource::memory(text("mem"))), text("mem"));
    EXPECT_EQ(roundtrip::OpenContent(builder::ItemSource::file(at("missing"))).source, nullptr);
}

TEST_F(EditPlanTest, StepsTakenBackAndMadeAgainAlsoAcrossASave) {
    // Each change kept as the rows before and after it: taken back in reverse order the plan
    // is the package again, byte for byte; made again it is the changed one.
    const fs::path in = package("in.mrp", kEntries);
    const Bytes original = fixtures::readFile(in);
    fixtures::writeFile(at("new.txt"), text("new text"));
    fixtures::writeFile(at("added.txt"), text("added"));
    roundtrip::EditPlan plan = open(in);
    struct Step {
        roundtrip::PlacedRows before, after;
    };
    std::vector<Step> steps;
    const auto record = [&](std::vector<std::size_t> places, const auto& change,
                            std::vector<std::size_t> placesAfter) {
        Step s{plan.rowsAt(places), {}};
        change();
        s.after = plan.rowsAt(placesAfter);
        steps.push_back(std::move(s));
    };
    record({1}, [&] { plan.replace(1, builder::ItemSource::file(at("new.txt")), 8); }, {1});
    record({0}, [&] { plan.rename(0, "renamed.txt"); }, {0});
    record({2, 3}, [&] { plan.remove({2, 3}); }, {});
    record({}, [&] { plan.add(at("added.txt"), "added.txt", 5); }, {2});
    const Written changed = write(plan, "changed.mrp");
    ASSERT_TRUE(changed.ok);

    for (auto s = steps.rbegin(); s != steps.rend(); ++s)
        plan.exchange(s->after, s->before);
    EXPECT_FALSE(plan.modified());
    EXPECT_EQ(write(plan, "back.mrp").bytes, original);
    for (const Step& s : steps)
        plan.exchange(s.before, s.after);
    EXPECT_TRUE(plan.modified());
    EXPECT_EQ(write(plan, "again.mrp").bytes, changed.bytes);

    // Saved and opened again, the rows keep their ids, so the same steps still apply: taken
    // back, the rows read the first file's bytes (held open) and the plan is changed against
    // the file saved.
    const fs::path saved = at("changed.mrp");
    auto opened = std::make_shared<const files::RegularFile>(saved);
    roundtrip::EditPlan after =
        roundtrip::EditPlan::Of(opened, saved, LoadPackageFile(saved), plan);
    ASSERT_TRUE(after.carriedOver());
    EXPECT_FALSE(after.modified());
    fs::remove(in);  // the first file is gone by name; the plan holds it open
    for (auto s = steps.rbegin(); s != steps.rend(); ++s)
        after.exchange(s->after, s->before);
    EXPECT_TRUE(after.modified());
    EXPECT_TRUE(after.rows()[1].replaced);
    EXPECT_TRUE(after.rows()[0].kept() && after.rows()[0].renamed);  // its name as saved differs
    EXPECT_TRUE(after.rows()[2].added && after.rows()[3].added);
    EXPECT_EQ(write(after, "back2.mrp").bytes, original);
    // Made again up to the save: the plan is the file saved, its rows read from it.
    for (const Step& s : steps)
        after.exchange(s.before, s.after);
    EXPECT_FALSE(after.modified());
    EXPECT_EQ(after.rows()[1].item.source.opened, opened);
}
