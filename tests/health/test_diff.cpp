// Diff of two packages made here: entry matching, order, content and the fields.
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "health/diff.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace pakscope;
using namespace pakscope::health;
using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

namespace {

// The same content in another gzip stream: two members instead of one.
Bytes twoMembers(const Bytes& content) {
    // With an odd length the second member takes the extra byte: the 3007 bytes of kText split
    // into 1503 and 1504. Gzip members laid end to end decompress to their contents joined, so the
    // text is the same while the stored bytes differ.
    const std::size_t half = content.size() / 2;
    Bytes out = GzipBytes(Bytes(content.begin(), content.begin() + std::ptrdiff_t(half)));
    const Bytes rest = GzipBytes(Bytes(content.begin() + std::ptrdiff_t(half), content.end()));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Takes the expected reason from the engine's own description of the failure, so the
// damaged-stream case does not depend on its wording. The callback ignores the pieces, as only the
// outcome is described.
std::string whyNot(const Bytes& stream) {
    return DescribeStream(GunzipBytes(stream, [](std::span<const std::uint8_t>) { return true; }));
}

class DiffTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    std::filesystem::path put(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path =
            m_tmp.filePath(QString::fromStdString(name)).toStdString();
        fixtures::writeFile(path, bytes);
        return path;
    }
    // Uses the same two file names at each call, so a later call replaces the packages of an
    // earlier one. Tests that need more files at once call put with other names.
    PackageDiff diff(const Bytes& a, const Bytes& b, unsigned threads = 0) {
        return DiffPackages(put("a.mrp", a), put("b.mrp", b), threads);
    }
};

// The lines of the entries alone: the header figures follow any change of the index.
Lines entryLines(PackageDiff d) {
    // d is a copy, so the caller's fields stay in place for its later check of same().
    d.fields.clear();
    return DiffLines(d);
}

const Bytes kText = text(std::string(3000, 'x') + "the end");
const Bytes kGz = GzipBytes(kText);

TEST_F(DiffTest, EntryChangesOfEachKind) {
    Bytes crc = kGz;
    // A gzip stream ends with four bytes of CRC-32 and four of length, so this flips the first
    // byte of the CRC. The compressed data stays whole and the mismatch shows only at the end of
    // the stream.
    crc[crc.size() - 8] ^= 0xFF;
    const Bytes other = GzipBytes(text("other text"));
    struct Case {
        const char* what;
        std::vector<Entry> a, b;
        Lines lines;
    };
    // Positions in the lines count from 1. In "swapped two" a, c and d keep their order, so b
    // alone is reported; in "first to last" b, c and d keep theirs, so only a has moved.
    // Duplicates pair by occurrence: the second dup of A (A 3) meets the second dup of B (B 2). An
    // extra of 0xFFFFFFFF is printed as a signed number, -1.
    const std::vector<Case> cases = {
        {"identical",
         {{"a.txt", kGz}, {"b.bmp", text("pix")}},
         {{"a.txt", kGz}, {"b.bmp", text("pix")}},
         {}},
        {"added at the front moves nothing",
         {{"a", kGz}, {"b", other}, {"c", text("c")}},
         {{"new", text("n")}, {"a", kGz}, {"b", other}, {"c", text("c")}},
         {"only in B: \"new\" (B 1)"}},
        {"removed from the middle",
         {{"x", kGz}, {"y", other}, {"z", text("z")}},
         {{"x", kGz}, {"z", text("z")}},
         {"only in A: \"y\" (A 2)"}},
        {"content changed",
         {{"c.txt", kGz}},
         {{"c.txt", other}},
         {"content changed: \"c.txt\" (A 1, B 1)"}},
        {"plain content changed",
         {{"p", text("abc")}},
         {{"p", text("abd")}},
         {"content changed: \"p\" (A 1, B 1)"}},
        {"recompressed",
         {{"d.txt", kGz}},
         {{"d.txt", twoMembers(kText)}},
         {"same content, stored differently: \"d.txt\" (A 1, B 1; gzip -> gzip)"}},
        {"stored plain",
         {{"k", text("k")}, {"d.txt", kGz}},
         {{"k", text("k")}, {"d.txt", kText}},
         {"same content, stored differently: \"d.txt\" (A 2, B 2; gzip -> plain)"}},
        {"swapped two",
         {{"a", text("1")}, {"b", text("2")}, {"c", text("3")}, {"d", text("4")}},
         {{"a", text("1")}, {"c", text("3")}, {"b", text("2")}, {"d", text("4")}},
         {"moved: \"b\" (A 2, B 3)"}},
        {"first to last",
         {{"a", text("1")}, {"b", text("2")}, {"c", text("3")}, {"d", text("4")}},
         {{"b", text("2")}, {"c", text("3")}, {"d", text("4")}, {"a", text("1")}},
         {"moved: \"a\" (A 1, B 4)"}},
        {"extra changed",
         {{"f", text("f"), 0}, {"g", text("g"), 7}},
         {{"f", text("f"), 0xFFFFFFFF}, {"g", text("g"), 7}},
         {"extra changed: \"f\" (A 1, B 1): 0 -> -1"}},
        {"several changes of one entry",
         {{"a", text("1"), 1}, {"b", text("2")}},
         {{"b", text("2")}, {"a", text("one"), 2}},
         {"moved: \"a\" (A 1, B 2)", "content changed: \"a\" (A 1, B 2)",
          "extra changed: \"a\" (A 1, B 2): 1 -> 2"}},
        {"duplicate names, first with first",
         {{"dup", text("v1")}, {"x", text("x")}, {"dup", text("v2")}},
         {{"dup", text("v1")}, {"dup", text("v2 changed")}},
         {"only in A: \"x\" (A 2)", "content changed: \"dup\" (A 3, B 2)"}},
        {"one more duplicate in B",
         {{"dup", text("v1")}, {"dup", text("v2")}},
         {{"dup", text("v1")}, {"dup", text("v2")}, {"dup", text("v3")}},
         {"only in B: \"dup\" (B 3)"}},
        {"damaged stream on one side",
         {{"g.gz", kGz}},
         {{"g.gz", crc}},
         {"content changed: \"g.gz\" (A 1, B 1; B's stream does not decompress (" + whyNot(crc) +
          "), stored bytes compared)"}},
        {"Chinese name only in A",
         {{"\xBC\xD7.bmp", text("p")}},
         {},
         {"only in A: \"甲.bmp\" (A 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines and their order must not depend on how many threads did the work.
        for (unsigned threads : {1u, 3u}) {
            const PackageDiff d =
                diff(fixtures::makePackage(c.a), fixtures::makePackage(c.b), threads);
            ASSERT_EQ(d.status, DiffStatus::Compared);
            EXPECT_EQ(entryLines(d), c.lines);
            // Both lists must be empty for same() to hold: in "swapped two" the header figures
            // agree, yet the moved entry makes it false.
            EXPECT_EQ(d.same(), c.lines.empty() && d.fields.empty());
        }
    }
}

TEST_F(DiffTest, IdenticalPackagesGiveNoLinesAndOneAddedEntryAmongManyMovesNothing) {
    std::vector<Entry> many;
    for (int k = 0; k < 2000; ++k)
        many.push_back({"e" + std::to_string(k), text(std::to_string(k * 7))});
    const Bytes a = fixtures::makePackage(many);
    EXPECT_TRUE(diff(a, a).same());
    EXPECT_TRUE(DiffLines(diff(a, a)).empty());

    std::vector<Entry> more = many;
    // The insertion goes in first, at index 1000; erasing index 10 then pulls it back to 999,
    // hence B 1000. The entries from e11 to e999 sit one place earlier in B than in A, but their
    // order is unchanged, so none counts as moved.
    more.insert(more.begin() + 1000, {"inserted", text("i")});
    more.erase(more.begin() + 10);
    const PackageDiff d = diff(a, fixtures::makePackage(more));
    EXPECT_EQ(entryLines(d),
              (Lines{"only in A: \"e10\" (A 11)", "only in B: \"inserted\" (B 1000)"}));
}

TEST_F(DiffTest, AnEntryRunningPastTheEndIsComparedAsFarAsItGoes) {
    const Bytes a = fixtures::makePackage({{"a", text("abc")}, {"z", text("0123456789")}});
    Bytes b = a;
    // The ten bytes of z end the package, so the cut leaves 012345 of them while B's index still
    // says ten. The entry a keeps its bytes and gets no line.
    b.resize(b.size() - 4);
    const PackageDiff d = diff(a, b);
    EXPECT_EQ(
        entryLines(d),
        (Lines{"content changed: \"z\" (A 2, B 2; B's bytes run past the end of the package)"}));
}

// The info block of a package made by the fixtures is all zero: these write into it.
void putText(Bytes& p, std::size_t blockOffset, const std::string& s) {
    // The block starts at byte 16 of the package. No NUL is written: the zeros already there end
    // the text, unless it fills its field. The caller must pick a text that fits, as a longer one
    // runs into the next field.
    std::copy(s.begin(), s.end(), p.begin() + std::ptrdiff_t(16 + blockOffset));
}
// k counts from 0 but the report counts from 1, so k = 1 shows as values[2]. The value goes to
// offset 52 + 4k of the block and its swapped copy to 176 + 4k: for k = 1 these are 56 and 180.
void putValue(Bytes& p, std::size_t k, std::uint32_t v, bool swapped) {
    fixtures::putWord(p, 16 + 52 + 4 * k, v);
    if (!swapped) return;
    // The copy has its most significant byte first: 5 becomes 00 00 00 05.
    for (int i = 0; i < 4; ++i)
        p[16 + 176 + 4 * k + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

TEST_F(DiffTest, HeaderAndInfoFields) {
    const std::vector<Entry> entries = {{"a", text("abc")}};
    const Bytes base = fixtures::makePackage(entries);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> editA, editB;
        Lines lines;
    };
    const auto none = [](Bytes&) {};
    // The full internal code takes bytes 36 to 51, right up to the values at 52, so its width ends
    // it and not a NUL. A value whose swapped copy agrees gives one line. In "a value alone" B's
    // value is 3 while its copy stays zero, so the copy's bytes, from 176 + 16 = 192, are listed
    // as well.
    const std::vector<Case> cases = {
        {"HeaderSize",
         none,
         [](Bytes& p) { fixtures::putWord(p, 4, 0); },
         {"HeaderSize: 250 -> 0"}},
        {"FileSize and InfoOffset untouched by texts",
         [](Bytes& p) { putText(p, 12, "\xBC\xD7"); },
         [](Bytes& p) { putText(p, 12, "\xD2\xD2"); },
         {"software_name: \"甲\" -> \"乙\""}},
        {"a text made longer hides nothing else",
         [](Bytes& p) { putText(p, 72, "ab"); },
         [](Bytes& p) { putText(p, 72, "abcdef"); },
         {"publisher: \"ab\" -> \"abcdef\""}},
        {"a full internal code",
         none,
         [](Bytes& p) { putText(p, 36, "0123456789ABCDEF"); },
         {"internal_code: \"\" -> \"0123456789ABCDEF\""}},
        {"a value with its swapped copy",
         none,
         [](Bytes& p) { putValue(p, 1, 5, true); },
         {"values[2]: 0 -> 5"}},
        {"a value alone",
         [](Bytes& p) { putValue(p, 4, std::uint32_t(-1), true); },
         [](Bytes& p) { putValue(p, 4, 3, false); },
         {"values[5]: -1 -> 3", "info raw bytes 192..195: ffffffff -> 00000000"}},
        {"a swapped copy alone",
         none,
         [](Bytes& p) { p[16 + 179] = 9; },
         {"info raw bytes 179..179: 00 -> 09"}},
        {"bytes after a text's NUL and reserved bytes",
         [](Bytes& p) { putText(p, 0, "ab\0X"s); },
         [](Bytes& p) {
             // The s suffix keeps the NUL inside the string; a plain literal would be cut to "ab".
             // Both sides read as the same text, so byte 3, behind the NUL, shows only as a raw
             // byte.
             putText(p, 0, "ab\0Y"s);
             p[16 + 200] = 1;
         },
         {"info raw bytes 3..3: 58 -> 59", "info raw bytes 200..200: 00 -> 01"}},
        {"raw bytes a little apart make one change",
         none,
         [](Bytes& p) {
             // The three equal bytes between these two are printed along with them, so two edits
             // give one range of five bytes.
             p[16 + 200] = 1;
             p[16 + 204] = 2;
         },
         {"info raw bytes 200..204: 0000000000 -> 0100000002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides start from the same package, so only the edited bytes can differ and the
        // entry list must stay empty.
        Bytes a = base, b = base;
        c.editA(a);
        c.editB(b);
        const PackageDiff d = diff(a, b);
        ASSERT_EQ(d.status, DiffStatus::Compared);
        EXPECT_TRUE(d.entries.empty());
        EXPECT_EQ(DiffLines(d), c.lines);
    }
}

TEST_F(DiffTest, UnreadableInputIsToldForItsSide) {
    const std::filesystem::path good = put("good.mrp", fixtures::makePackage({{"a", text("a")}}));
    const std::filesystem::path short_ = put("short", text("MRP"));
    const std::filesystem::path folder = m_tmp.path().toStdString();
    const std::filesystem::path missing = folder / "missing.mrp";
    struct Case {
        std::filesystem::path a, b;
        DiffStatus status;
        std::string reason;
    };
    // With both sides unreadable, as in the last case, A is the one reported.
    const std::vector<Case> cases = {
        {missing, good, DiffStatus::AUnreadable, "cannot open: No such file or directory"},
        {good, missing, DiffStatus::BUnreadable, "cannot open: No such file or directory"},
        {folder, good, DiffStatus::AUnreadable, "not a regular file"},
        {good, short_, DiffStatus::BUnreadable, "not an MRP package"},
        {short_, missing, DiffStatus::AUnreadable, "not an MRP package"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.string() + " " + c.b.string());
        const PackageDiff d = DiffPackages(c.a, c.b);
        EXPECT_EQ(d.status, c.status);
        EXPECT_EQ(d.reason, c.reason);
        // Nothing was compared here, so the packages must not pass for equal.
        EXPECT_FALSE(d.same());
    }
}

TEST_F(DiffTest, JsonCarriesTheSameReport) {
    // B lacks the second entry and holds the first one plain and with another extra, so one change
    // comes from the missing entry and two from a.
    const Bytes a = fixtures::makePackage({{"a", kGz, 1}, {"\xFF", text("x")}});
    Bytes b = fixtures::makePackage({{"a", kText, 2}});
    putValue(b, 0, 7, true);
    const QJsonObject o = DiffJson(diff(a, b), "A.mrp", "B.mrp").object();
    EXPECT_EQ(o["a"].toString(), "A.mrp");
    EXPECT_FALSE(o["same"].toBool());
    const QJsonArray fields = o["fields"].toArray();
    ASSERT_FALSE(fields.isEmpty());
    // HeaderSize and FileSize differ too, since A has one entry more; the values come after them.
    const QJsonObject value = fields.last().toObject();
    EXPECT_EQ(value["field"].toString(), "values[1]");
    EXPECT_EQ(value["a"].toInt(), 0);
    EXPECT_EQ(value["b"].toInt(), 7);

    const QJsonArray entries = o["entries"].toArray();
    ASSERT_EQ(entries.size(), 3);
    const QJsonObject only = entries[0].toObject();
    EXPECT_EQ(only["change"].toString(), "only in A");
    EXPECT_EQ(only["name_hex"].toString(), "ff");
    EXPECT_EQ(only["a"].toInt(), 2);
    // Qt's isNull is false for an absent key, so b must be present and hold null.
    EXPECT_TRUE(only["b"].isNull());
    const QJsonObject stored = entries[1].toObject();
    EXPECT_EQ(stored["change"].toString(), "same content, stored differently");
    EXPECT_EQ(stored["stored_a"].toString(), "gzip");
    EXPECT_EQ(stored["stored_b"].toString(), "plain");
    EXPECT_FALSE(stored.contains("name_hex"));
    const QJsonObject extra = entries[2].toObject();
    EXPECT_EQ(extra["extra_a"].toInt(), 1);
    EXPECT_EQ(extra["extra_b"].toInt(), 2);
}

}  // namespace
