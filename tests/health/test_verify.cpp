// Verify: a table of damaged packages, each with exactly the findings it must give, and sound
// packages of every convention with none.
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "health/verify.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

using namespace pakscope;
using namespace pakscope::health;
using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;

namespace {

// Reads a 32-bit word with its lowest byte first. There is no range check, so pos + 3 must lie
// inside b.
std::uint32_t wordAt(const Bytes& b, std::size_t pos) {
    return std::uint32_t(b[pos]) | std::uint32_t(b[pos + 1]) << 8 |
           std::uint32_t(b[pos + 2]) << 16 | std::uint32_t(b[pos + 3]) << 24;
}

// Where index entry k of a package made by makePackage starts, and its Offset and Length words.
std::size_t indexEntry(const Bytes& b, std::size_t k) {
    // The index starts at byte 240. Each entry is a NameLength word, the name and three more
    // words, so it takes 16 bytes plus the name. With "a.txt", whose NameLength is 6 with its
    // closing zero, entry 1 starts at 240 + 22 = 262.
    std::size_t pos = 240;
    for (std::size_t j = 0; j < k; ++j)
        pos += 16 + wordAt(b, pos);
    return pos;
}
std::size_t offsetWord(const Bytes& b, std::size_t k) {
    const std::size_t pos = indexEntry(b, k);
    // Steps over the NameLength word and the name. For the first entry of kTwoPlain that is 240 +
    // 4 + 6 = 250, and its Length word follows at 254.
    return pos + 4 + wordAt(b, pos);
}
std::size_t lengthWord(const Bytes& b, std::size_t k) {
    return offsetWord(b, k) + 4;
}
// Where entry k's data record starts (NameLength) and its DataLength word.
std::size_t recordOf(const Bytes& b, std::size_t k) {
    const std::size_t pos = indexEntry(b, k);
    // Offset points at the data itself, and the record puts NameLength, the name and DataLength
    // before it: 298 - 6 - 8 = 284 for entry 0 of kTwoPlain. The result follows the Offset word,
    // so ask for it before changing that word.
    return wordAt(b, offsetWord(b, k)) - wordAt(b, pos) - 8;
}
std::size_t dataLengthWord(const Bytes& b, std::size_t k) {
    // DataLength is the last word before the data, so it too is found through Offset and moves
    // when Offset is patched.
    return wordAt(b, offsetWord(b, k)) - 4;
}
// Call this after adding or removing bytes when the length itself is not the damage under test;
// otherwise a FileSize finding joins the wanted ones.
void fixFileSize(Bytes& b) {
    fixtures::putWord(b, 8, std::uint32_t(b.size()));
}

// What a finding must be: its severity, its entry (0-based) and a part of its message.
struct Want {
    Severity severity;
    std::optional<std::size_t> entry;
    std::string part;
};

// The numbers in the damage table rest on this layout. The index takes 240 to 284, two entries of
// 22 bytes. Each data record takes 4 + 6 + 4 + 5 = 19 bytes: the first runs from 284 with its data
// at 298, the second from 303 with its data at 317, and the file ends at 322. Changing a name or a
// text here shifts the expected gaps.
const std::vector<Entry> kTwoPlain = {{"a.txt", text("hello")}, {"b.txt", text("world")}};

// Builds a fresh package for each call, so one case's damage cannot reach the next.
Bytes twoPlain(const std::function<void(Bytes&)>& change) {
    Bytes b = fixtures::makePackage(kTwoPlain);
    change(b);
    return b;
}

TEST(Verify, SoundPackagesOfEveryConventionGiveNoFinding) {
    const Bytes gz = GzipBytes(text(std::string(3000, 'q')));
    const std::vector<Entry> entries = {{"a.txt", text("hello")},
                                        {"b.gz", gz, 7},
                                        {"\xB1\xED.bmp", text("pixels")},  // GBK name
                                        {"empty", {}}};
    // The strings serve twice: as file names and as the names HeaderSizeRuleName must give for the
    // detected rule.
    const std::pair<fixtures::HeaderConvention, const char*> conventions[] = {
        {fixtures::HeaderConvention::MinusEight, "index-8"},
        {fixtures::HeaderConvention::MinusFour, "index-4"},
        {fixtures::HeaderConvention::Zero, "zero"},
    };
    QTemporaryDir tmp;
    for (const auto& [convention, name] : conventions) {
        SCOPED_TRACE(name);
        const std::string path = tmp.filePath(name).toStdString();
        fixtures::writeFile(path, fixtures::makePackage(entries, convention));
        for (unsigned threads : {1u, 2u}) {
            const VerifyReport r = VerifyPackage(path, threads);
            // The message after << is evaluated only when the check fails, that is when there is a
            // finding, so front() is not called on an empty list.
            EXPECT_TRUE(r.findings.empty()) << r.findings.front().message;
            EXPECT_TRUE(r.read);
            EXPECT_EQ(r.entries, entries.size());
            // The rule is optional and is dereferenced on the next line, so a missing one has to
            // end the test here.
            ASSERT_TRUE(r.rule);
            EXPECT_STREQ(HeaderSizeRuleName(*r.rule), name);
        }
    }
    // With no entries there is neither an index entry nor a data record, and that alone must not
    // count as damage.
    const std::string empty = tmp.filePath("empty.mrp").toStdString();
    fixtures::writeFile(empty, fixtures::makePackage({}));
    const VerifyReport r = VerifyPackage(empty);
    EXPECT_TRUE(r.findings.empty()) << r.findings.front().message;
    EXPECT_EQ(r.entries, 0u);
}

// Each case carries one kind of damage, and the findings must match in number, order, severity,
// entry and wording. A check that reports too much fails as surely as one that reports too little.
TEST(Verify, EachDamageGivesExactlyItsFindings) {
    const Bytes gz = GzipBytes(text(std::string(4000, 'z') + "tail"));
    Bytes crc = gz;
    crc[crc.size() - 8] ^= 0xFF;
    // Removing six bytes leaves two of the trailer's eight, so the stream is cut short, not wrong
    // in its checksum.
    const Bytes cutGz(gz.begin(), gz.end() - 6);
    Bytes trailing = gz;
    trailing.insert(trailing.end(), {'x', 'y'});

    Bytes many;
    {
        std::vector<Entry> entries;
        // One entry more than the 2048 at which the index is cut. The names differ, so no
        // duplicate warnings are mixed in.
        for (int k = 0; k < 2049; ++k)
            entries.push_back({"e" + std::to_string(k), text("d")});
        many = fixtures::makePackage(entries);
    }
    // The index moved 4 bytes on, to InfoOffset 244; everything after it moves with it.
    Bytes moved = fixtures::makePackage(kTwoPlain);
    {
        // Two entries, each with a 6-byte name field and 16 bytes of words, make 44 bytes.
        const std::uint32_t indexBytes = 2 * (6 + 16);
        // The Offset words are raised before the bytes are inserted, because offsetWord looks for
        // the index at 240. Afterwards it would read from the wrong place. The offsets go from 298
        // and 317 to 302 and 321.
        for (std::size_t k = 0; k < 2; ++k)
            fixtures::putWord(moved, offsetWord(moved, k), wordAt(moved, offsetWord(moved, k)) + 4);
        moved.insert(moved.begin() + 240, 4, 0);
        fixtures::putWord(moved, 12, 244);
        // HeaderSize has to move along: the index now ends at 288, and 288 - 8 = 280 keeps to the
        // index-8 rule. InfoOffset is then the only thing left to report.
        fixtures::putWord(moved, 4, 244 + indexBytes - 8);
        fixFileSize(moved);
    }
    // Four stray bytes before entry 2's data record.
    Bytes gap = fixtures::makePackage(kTwoPlain);
    {
        // Taken before Offset changes, since recordOf works back from it. The record starts at
        // 303; reading it after the next line would give 307, and the stray bytes would land
        // inside the record.
        const std::size_t record = recordOf(gap, 1);
        fixtures::putWord(gap, offsetWord(gap, 1), wordAt(gap, offsetWord(gap, 1)) + 4);
        gap.insert(gap.begin() + std::ptrdiff_t(record), 4, 0xEE);
        fixFileSize(gap);
    }

    struct Case {
        const char* name;
        Bytes bytes;
        // In the order Verify reports them. The entry field counts from 0, while the numbers in
        // the messages count from 1: "overlaps entry 1's" on entry 1 means the package's first
        // entry.
        std::vector<Want> want;
        // How many index entries the report counts: 0 when the header or InfoOffset leads to no
        // index, 1 when the index breaks off in its second entry, and 2048 when it is cut at the
        // limit.
        std::size_t entries;
    };
    // Some cases give several findings from one changed word. When entry 1's Offset leaves its own
    // record, the last record ends at 303, so 322 - 303 = 19 bytes follow it. Entry 0's data at
    // 250 lies in the index, which leaves 284 to 303 unused, again 19. At 290 it has only 6 bytes
    // between index and data where a record needs 14, and its data ends at 295, 8 bytes before the
    // next record.
    const std::vector<Case> cases = {
        {"shorter than a header",
         text("MRPG1234"),
         {{Severity::Error, std::nullopt, "shorter than the 16-byte header"}},
         0},
        {"no magic",
         twoPlain([](Bytes& b) { b[0] = 'X'; }),
         {{Severity::Error, std::nullopt, "not a package"}},
         0},
        {"cut short",
         twoPlain([](Bytes& b) { b.resize(b.size() - 3); }),
         {{Severity::Error, std::nullopt, "cut short"},
          {Severity::Error, 1, "runs 3 bytes past the end of the file"}},
         2},
        {"FileSize too small",
         twoPlain([](Bytes& b) { fixtures::putWord(b, 8, 100); }),
         {{Severity::Warning, std::nullopt, "FileSize says 100"}},
         2},
        {"bytes after the last record",
         twoPlain([](Bytes& b) {
             // The file grows from 322 to 325 bytes. FileSize is then corrected, so that the extra
             // bytes are reported once and not also as a wrong size.
             b.insert(b.end(), {1, 2, 3});
             fixFileSize(b);
         }),
         {{Severity::Warning, std::nullopt, "3 bytes after the last record"}},
         2},
        {"InfoOffset 244", moved, {{Severity::Warning, std::nullopt, "InfoOffset is 244"}}, 2},
        {"InfoOffset past the end",
         twoPlain([](Bytes& b) { fixtures::putWord(b, 12, 99999); }),
         {{Severity::Error, std::nullopt, "InfoOffset 99999 lies past the end"}},
         0},
        {"HeaderSize of no convention",
         twoPlain([](Bytes& b) { fixtures::putWord(b, 4, 99999); }),
         {{Severity::Note, std::nullopt, "HeaderSize 99999 follows no convention"}},
         2},
        {"index cut inside an entry",
         twoPlain([](Bytes& b) { fixtures::putWord(b, indexEntry(b, 1), 0x10000); }),
         {{Severity::Error, std::nullopt, "the index ends inside its entry 2"}},
         1},
        {"2049 entries",
         many,
         {{Severity::Warning, std::nullopt, "the index is cut at 2048 entries"}},
         2048},
        {"data past the end",
         twoPlain([](Bytes& b) { fixtures::putWord(b, lengthWord(b, 0), 1000); }),
         {{Severity::Error, 0, "past the end of the file"}},
         2},
        {"data starts past the end",
         twoPlain([](Bytes& b) { fixtures::putWord(b, offsetWord(b, 1), 0x7FFFFFFF); }),
         {{Severity::Warning, std::nullopt, "19 bytes after the last record"},
          {Severity::Error, 1, "starts past the end of the file"}},
         2},
        {"data inside the index",
         twoPlain([](Bytes& b) { fixtures::putWord(b, offsetWord(b, 0), 250); }),
         {{Severity::Error, 0, "inside the header or the index"},
          {Severity::Note, 1, "a gap of 19 bytes"}},
         2},
        {"record's DataLength",
         twoPlain([](Bytes& b) { fixtures::putWord(b, dataLengthWord(b, 1), 6); }),
         {{Severity::Error, 1, "DataLength 6, not Length 5"}},
         2},
        {"record's name",
         twoPlain([](Bytes& b) { b[recordOf(b, 0) + 4] = 'x'; }),
         {{Severity::Error, 0, "another name"}},
         2},
        {"record's NameLength",
         twoPlain([](Bytes& b) { fixtures::putWord(b, recordOf(b, 0), 7); }),
         {{Severity::Error, 0, "NameLength 7, not 6"}},
         2},
        {"no room for a record",
         twoPlain([](Bytes& b) { fixtures::putWord(b, offsetWord(b, 0), 240 + 44 + 6); }),
         {{Severity::Error, 0, "cannot lie before its data"},
          {Severity::Note, 0, "a gap of 6 bytes before its data"},
          {Severity::Note, 1, "a gap of 8 bytes before its data record"}},
         2},
        {"overlapping data",
         twoPlain(
             [](Bytes& b) { fixtures::putWord(b, offsetWord(b, 1), wordAt(b, offsetWord(b, 0))); }),
         {{Severity::Warning, std::nullopt, "19 bytes after the last record"},
          {Severity::Error, 1, "another name"},
          {Severity::Error, 1, "overlaps entry 1's"}},
         2},
        {"gap before a record", gap, {{Severity::Note, 1, "a gap of 4 bytes"}}, 2},
        {"damaged gzip",
         fixtures::makePackage({{"a.gz", crc}}),
         {{Severity::Error, 0, "damaged gzip data"}},
         1},
        {"gzip cut short",
         fixtures::makePackage({{"a.gz", cutGz}}),
         {{Severity::Error, 0, "cut short"}},
         1},
        {"gzip with trailing bytes",
         fixtures::makePackage({{"a.txt", text("ok")}, {"b.gz", trailing}}),
         {{Severity::Warning, 1, "bytes after the gzip stream"}},
         2},
        {"empty name",
         fixtures::makePackage({{"", text("x")}}),
         {{Severity::Warning, 0, "empty name"}},
         1},
        {"not a plain file name",
         fixtures::makePackage({{"a/b", text("x")}, {"..", text("y")}}),
         {{Severity::Warning, 0, "not a plain file name"},
          {Severity::Warning, 1, "not a plain file name"}},
         2},
        {"duplicated names",
         fixtures::makePackage(
             {{"a.txt", text("1")}, {"b", text("2")}, {"a.txt", text("3")}, {"a.txt", text("4")}}),
         {{Severity::Warning, 2, "the same name as entry 1"},
          {Severity::Warning, 3, "the same name as entry 1"}},
         4},
        {"not GBK",
         fixtures::makePackage({{"\x81\x30z", text("x")}}),
         {{Severity::Warning, 0, "not valid GBK"}},
         1},
        {"name field longer than its name",
         fixtures::makePackage({{std::string("a.txt\0zz", 8), text("x")}}),
         {{Severity::Note, 0, "name field of 9 bytes"}},
         1},
    };

    QTemporaryDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.filePath("p.mrp").toStdString();
        fixtures::writeFile(path, c.bytes);
        const VerifyReport r = VerifyPackage(path, 1);
        EXPECT_EQ(r.entries, c.entries);
        // Gathers all findings as text, with "-" for those about the whole package, so a failed
        // check shows what was really reported.
        std::string got;
        for (const Finding& f : r.findings)
            got += std::string(SeverityName(f.severity)) + " " +
                   (f.entry ? std::to_string(*f.entry) : "-") + " " + f.message + "\n";
        // The loop below indexes both lists, so a different count must stop the test before it.
        ASSERT_EQ(r.findings.size(), c.want.size()) << got;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(r.findings[i].severity, c.want[i].severity) << got;
            EXPECT_EQ(r.findings[i].entry, c.want[i].entry) << got;
            // Only a part of the message is compared, so the wording around it may change without
            // breaking the table.
            EXPECT_NE(r.findings[i].message.find(c.want[i].part), std::string::npos) << got;
        }
    }
}

// Package k holds k entries, so the entry count alone shows whether a report ended up in another
// package's place when several threads work.
TEST(Verify, UnreadablePathsAreOneErrorAndManyPackagesKeepTheirOrder) {
    QTemporaryDir tmp;
    std::vector<std::filesystem::path> paths;
    for (int k = 0; k < 7; ++k) {
        const std::string path = tmp.filePath(QString("p%1.mrp").arg(k)).toStdString();
        // Starts with k equal entries and then gives each its own name; equal names would bring
        // duplicate warnings.
        std::vector<Entry> entries(std::size_t(k), Entry{"x", text("y")});
        for (int j = 0; j < k; ++j)
            entries[std::size_t(j)].name = "e" + std::to_string(j);
        fixtures::writeFile(path, fixtures::makePackage(entries));
        paths.push_back(path);
    }
    // These two land at positions 7 and 8, after the seven good packages, and the checks below
    // rely on that.
    paths.push_back(tmp.filePath("missing.mrp").toStdString());
    paths.push_back(tmp.path().toStdString());
    for (unsigned threads : {0u, 1u, 3u}) {
        const std::vector<VerifyReport> reports = VerifyPackages(paths, threads);
        ASSERT_EQ(reports.size(), paths.size());
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_EQ(reports[k].package, paths[k].string());
            EXPECT_EQ(reports[k].entries, k);
            EXPECT_TRUE(reports[k].findings.empty());
        }
        // The whole finding is compared, message included, so the system's own error text is part
        // of what is expected.
        const Finding missing{Severity::Error, std::nullopt,
                              "cannot open: No such file or directory"};
        EXPECT_EQ(reports[7].findings, std::vector<Finding>{missing});
        // A folder exists and so is not a missing file; it gets its own message and still counts
        // as not read.
        const Finding folder{Severity::Error, std::nullopt, "not a regular file"};
        EXPECT_EQ(reports[8].findings, std::vector<Finding>{folder});
        EXPECT_FALSE(reports[8].read);
    }
}

// The second entry has an empty name and so gives exactly one warning to look at.
TEST(Verify, JsonNumbersEntriesFromOne) {
    QTemporaryDir tmp;
    const std::string path = tmp.filePath("p.mrp").toStdString();
    fixtures::writeFile(path, fixtures::makePackage({{"a.txt", text("1")}, {"", text("2")}}));
    const QJsonArray json = VerifyJson({VerifyPackage(path)});
    // Goes through the written text and back, so the test sees what a reader of the JSON would
    // get, not just the objects in memory.
    const QJsonArray back = QJsonDocument::fromJson(QJsonDocument(json).toJson()).array();
    ASSERT_EQ(back.size(), 1);
    const QJsonObject o = back[0].toObject();
    EXPECT_EQ(o["package"].toString().toStdString(), path);
    EXPECT_EQ(o["entries"].toInt(), 2);
    EXPECT_EQ(o["header_size_rule"].toString(), "index-8");
    const QJsonArray findings = o["findings"].toArray();
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0]["severity"].toString(), "warning");
    // The finding's entry is 1 inside the program, counted from 0, and becomes 2 in the JSON.
    EXPECT_EQ(findings[0]["entry"].toInt(), 2);
    EXPECT_EQ(findings[0]["message"].toString(), "empty name");
}

}  // namespace
