// pakscope-cli verify and list --json on packages made here: the line format, the exit status
// of sound, damaged and unreadable packages (and of warnings under --strict), the budget of
// --max-unpacked, and the JSON parsed back.
#include "cli/commandline.h"
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using fixtures::Bytes;
using fixtures::text;

namespace {

// Parses all of `out` as one JSON document, so other text mixed into standard output is a parse
// error. A failed check does not stop the test: the caller then gets an empty document and its own
// checks fail too.
QJsonDocument parsed(const std::string& out) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
    return doc;
}

class CliVerify : public CliFolderTest {
protected:
    // A sound package and one whose second entry's gzip stream fails its CRC and whose
    // third entry repeats the first's name (a tab in it, shown escaped).
    void SetUp() override {
        m_sound = write("sound.mrp", fixtures::makePackage({{"a.txt", text("hello")}}));
        // Compressed so that the damage below hits a gzip stream that was sound before.
        Bytes crc = pakscope::GzipBytes(text(std::string(500, 'c')));
        // The last eight bytes of a gzip stream are the CRC and then the length, so this is the
        // first byte of the CRC. Flipping all its bits is sure to change it, while the compressed
        // data and the length stay right; only the CRC comparison can fail.
        crc[crc.size() - 8] ^= 0xFF;
        m_damaged =
            write("damaged.mrp",
                  fixtures::makePackage({{"x\ty", text("1")}, {"b.gz", crc}, {"x\ty", text("3")}}));
    }
    // Paths of the two packages, written anew by SetUp before each test.
    std::string m_sound, m_damaged;
};

}  // namespace

TEST_F(CliVerify, LinesThenSummaryAndTheExitStatusFollowsErrors) {
    const CliOutcome sound = runCli({"verify", m_sound});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out, m_sound + ": 1 entry, HeaderSize index-8: sound\n");
    EXPECT_EQ(sound.err, "");

    // The damaged package comes first to show that a sound one after it does not reset the status
    // to 0. Findings stand in entry order, followed by the summary of their package, before the
    // next package begins.
    const CliOutcome both = runCli({"verify", m_damaged, m_sound});
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.out,
              m_damaged +
                  ": error: entry 2 (\"b.gz\"): damaged gzip data (incorrect data check)\n" +
                  m_damaged + ": warning: entry 3 (\"x\\x09y\"): the same name as entry 1\n" +
                  m_damaged + ": 3 entries, HeaderSize index-8: 1 error, 1 warning, 0 notes\n" +
                  m_sound + ": 1 entry, HeaderSize index-8: sound\n");

    // A warning alone does not fail the run; a path that is no package does.
    const std::string warned = write("warned.mrp", fixtures::makePackage({{"", text("x")}}));
    // An empty name is the warning here.
    EXPECT_EQ(runCli({"verify", warned}).status, 0);
    // The sound package beside the missing one must not hide the failure.
    const CliOutcome missing = runCli({"verify", m_sound, path("none.mrp")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find(path("none.mrp") + ": error: cannot open: "), std::string::npos);
    EXPECT_NE(missing.out.find(path("none.mrp") + ": not read: 1 error, 0 warnings, 0 notes\n"),
              std::string::npos);

    EXPECT_EQ(runCli({"verify"}).status, 2);
    EXPECT_EQ(runCli({"verify", m_sound, "--bogus"}).status, 2);
}

TEST_F(CliVerify, JsonHoldsEveryPackageInArgumentOrder) {
    // The option stands before the packages here and after them in other tests; both places must
    // work.
    const CliOutcome r = runCli({"verify", "--json", m_sound, m_damaged});
    EXPECT_EQ(r.status, 1);
    const QJsonArray packages = parsed(r.out).array();
    ASSERT_EQ(packages.size(), 2);
    EXPECT_EQ(packages[0]["package"].toString().toStdString(), m_sound);
    EXPECT_TRUE(packages[0]["findings"].toArray().isEmpty());
    EXPECT_EQ(packages[1]["package"].toString().toStdString(), m_damaged);
    EXPECT_EQ(packages[1]["entries"].toInt(), 3);
    EXPECT_EQ(packages[1]["header_size_rule"].toString(), "index-8");
    const QJsonArray findings = packages[1]["findings"].toArray();
    ASSERT_EQ(findings.size(), 2);
    const QJsonObject crc = findings[0].toObject();
    EXPECT_EQ(crc["severity"].toString(), "error");
    EXPECT_EQ(crc["entry"].toInt(), 2);
    EXPECT_TRUE(crc["message"].toString().startsWith("damaged gzip data"));
    // QJsonObject gives its keys sorted, so this list is alphabetical and complete: a key added to
    // findings has to be added here as well.
    EXPECT_EQ(QStringList(crc.keys()), (QStringList{"entry", "message", "severity"}));

    const CliOutcome bad = runCli({"verify", "--json", path("none.mrp")});
    EXPECT_EQ(bad.status, 1);
    const QJsonObject none = parsed(bad.out).array()[0].toObject();
    EXPECT_TRUE(none["entry"].isUndefined());
    // A finding about the package as a whole still has the key "entry", with the value null. A
    // missing key would be undefined, for which isNull is false.
    EXPECT_TRUE(none["findings"].toArray()[0].toObject()["entry"].isNull());
}

TEST_F(CliVerify, ListJsonTellsHeaderInfoAndEveryEntry) {
    const Bytes content = text(std::string(300, 'p'));
    // The second name is 0x81 0x30 'z'. In GBK 0x30 cannot follow a lead byte, so the name does
    // not decode, and the listing is expected to give its bytes as name_hex too.
    Bytes pkg = fixtures::makePackage(
        {{"a.gz", pakscope::GzipBytes(content), 0xFFFFFFFF}, {"\x81\x30z", text("plain")}},
        fixtures::HeaderConvention::MinusFour);
    const char internal[] = "intname";
    // Copies the seven letters without the terminating zero of the array. This and the next change
    // are made in the finished bytes, so they must come before the package is written.
    std::copy(internal, internal + 7, pkg.begin() + 16);
    fixtures::putWord(pkg, 16 + 52, 42);  // the first of the five values
    const std::string file = write("list.mrp", pkg);

    const std::string plain = runCli({"list", file}).out;
    const CliOutcome r = runCli({"list", file, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(runCli({"list", file}).out, plain);  // the plain listing is untouched by --json
    const QJsonObject root = parsed(r.out).object();
    EXPECT_EQ(root["package"].toString().toStdString(), file);
    const QJsonObject header = root["header"].toObject();
    // toInteger reads 64 bits. For values that do not fit an int, such as the 0xFFFFFFFF of
    // "extra" below, toInt would return its default of 0.
    EXPECT_EQ(header["FileSize"].toInteger(), qint64(pkg.size()));
    EXPECT_EQ(header["InfoOffset"].toInt(), 240);
    EXPECT_EQ(header["header_size_rule"].toString(), "index-4");
    const QJsonObject info = root["info"].toObject();
    EXPECT_EQ(info["internal_name"].toString(), "intname");
    EXPECT_EQ(info["values"].toArray()[0].toInt(), 42);
    EXPECT_TRUE(info.contains("description"));

    const QJsonArray entries = root["entries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject gz = entries[0].toObject();
    EXPECT_EQ(gz["number"].toInt(), 1);
    EXPECT_EQ(gz["name"].toString(), "a.gz");
    EXPECT_FALSE(gz.contains("name_hex"));
    EXPECT_EQ(gz["extra"].toInteger(), 0xFFFFFFFFll);
    EXPECT_EQ(gz["stored"].toString(), "gzip");
    // The length after decompression, equal to the 300 bytes of `content`; for the plain entry
    // below the same key is null.
    EXPECT_EQ(gz["unpacked"].toInt(), 300);
    EXPECT_EQ(gz["stream"].toString(), "sound");
    const QJsonObject odd = entries[1].toObject();
    EXPECT_EQ(odd["number"].toInt(), 2);
    EXPECT_EQ(odd["name_hex"].toString(), "81307a");
    EXPECT_EQ(odd["length"].toInt(), 5);
    // The last entry's five bytes of data end the file, so they start at its size less 5.
    EXPECT_EQ(odd["offset"].toInteger(), qint64(pkg.size() - 5));
    EXPECT_EQ(odd["stored"].toString(), "plain");
    EXPECT_TRUE(odd["unpacked"].isNull());
}

TEST_F(CliVerify, RecordsThatDisagreeWithTheIndexFailAndStrictFailsOnWarnings) {
    // One entry of 308 bytes whose record says 309; a second entry over the first one's data.
    Bytes length = fixtures::makePackage({{"a.bin", Bytes(308, 7)}});
    // With a single entry the data ends the file and its length word stands right before it: step
    // back over the 308 bytes of data and the 4 of the word. The index still says 308, so the two
    // disagree by one.
    const std::size_t dataLength = length.size() - 308 - 4;
    fixtures::putWord(length, dataLength, 309);
    Bytes overlap = fixtures::makePackage({{"a", text("12345")}, {"b", text("67890")}});
    // The index starts at 240. A word of 4 bytes and a one-letter name with its ending zero, 2
    // bytes, come before the offset of entry 1, at 246. Entry 2's is 16 + 2 further, at 264: three
    // words of entry 1 and the first of entry 2, then the name. Longer names would move both.
    const std::size_t offsetA = 240 + 4 + 2, offsetB = offsetA + 16 + 2;
    // Eight bytes are the offset and the word after it, so entry 2 now points at the data of entry
    // 1.
    std::copy_n(overlap.begin() + offsetA, 8, overlap.begin() + offsetB);
    // The length 3 is given because a string made from the literal alone would end at the zero and
    // be just "n".
    const std::string withNote =
        write("note.mrp", fixtures::makePackage({{std::string("n\0x", 3), text("x")}}));
    const std::string warned = write("warned.mrp", fixtures::makePackage({{"", text("x")}}));

    struct Case {
        std::string package;
        int status, strict;
        std::string part;  // in standard output
    };
    // One case or more for each rank: errors fail both runs, a warning fails only under --strict,
    // and a note fails neither.
    const std::vector<Case> cases = {
        {write("length.mrp", length), 1, 1,
         "error: entry 1 (\"a.bin\"): its data record disagrees with the index: DataLength "
         "309, not Length 308\n"},
        {write("overlap.mrp", overlap), 1, 1,
         "error: entry 2 (\"b\"): its data overlaps entry 1's\n"},
        {warned, 0, 1, "warning: entry 1 (\"\"): empty name\n"},
        {withNote, 0, 0, "note: entry 1"},
        {m_sound, 0, 0, ": sound\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        const CliOutcome plain = runCli({"verify", c.package});
        EXPECT_EQ(plain.status, c.status) << plain.out;
        EXPECT_NE(plain.out.find(c.part), std::string::npos) << plain.out;
        const CliOutcome strict = runCli({"verify", "--strict", c.package});
        EXPECT_EQ(strict.status, c.strict) << strict.out;
        // --strict may change the exit status but not a byte of the output.
        EXPECT_EQ(strict.out, plain.out);
    }
}

TEST_F(CliVerify, MaxUnpackedLeavesStreamsNotCheckedAndSaysSo) {
    // Each stream unpacks to 3000 bytes. Under 4K, which is 4096, one fits, but both together need
    // 6000.
    const Bytes x = pakscope::GzipBytes(text(std::string(3000, 'x')));
    const Bytes y = pakscope::GzipBytes(text(std::string(3000, 'y')));
    const std::string pkg =
        write("two.mrp", fixtures::makePackage({{"x.gz", x}, {"y.gz", y}, {"z.txt", text("z")}}));

    const CliOutcome verify = runCli({"verify", pkg, "--max-unpacked", "4K"});
    // Which of the two streams is left depends on the threads; one of them is.
    EXPECT_EQ(verify.status, 0) << verify.out;
    // The search text begins at ".gz" so that it matches x.gz as well as y.gz.
    EXPECT_NE(verify.out.find(".gz\"): not checked: budget reached\n"), std::string::npos)
        << verify.out;
    EXPECT_NE(verify.out.find(": 3 entries, HeaderSize index-8: 0 errors, 1 warning, 0 notes\n"),
              std::string::npos)
        << verify.out;
    // The stream left unchecked counts as a warning, so --strict turns it into a failure. The next
    // line gives exactly 3000 + 3000 bytes, which must be enough: the limit itself may be reached.
    EXPECT_EQ(runCli({"verify", "--strict", "--max-unpacked=4096", pkg}).status, 1);
    EXPECT_EQ(runCli({"verify", "--strict", "--max-unpacked", "6000", pkg}).status, 0);

    const CliOutcome list = runCli({"list", pkg, "--json", "--max-unpacked", "4k"});
    EXPECT_EQ(list.status, 0);
    // The warning goes to standard error, so standard output remains JSON that can be parsed.
    EXPECT_EQ(list.err, "pakscope-cli: warning: 1 entry not checked: budget reached (raise it "
                        "with --max-unpacked BYTES)\n");
    // Counted over all entries, since either stream may be the one left.
    int notChecked = 0;
    for (const QJsonValue e : parsed(list.out).object()["entries"].toArray())
        notChecked += e["stream"].toString() == "not checked";
    EXPECT_EQ(notChecked, 1);

    // 18446744073709551616 is 2^64, one more than 64 bits hold. 17179869184G has digits that fit,
    // but 2^34 * 2^30 is again 2^64, so the multiplication must be checked as well.
    for (const char* bad : {"", "K", "12X", "-1", "4 K", "18446744073709551616", "17179869184G"}) {
        SCOPED_TRACE(bad);
        for (const char* command : {"verify", "list"}) {
            const CliOutcome r = runCli({command, pkg, "--max-unpacked", bad});
            EXPECT_EQ(r.status, 2);
            // rfind from position 0 gives 0 only if the message starts with this text.
            EXPECT_EQ(r.err.rfind("pakscope-cli: --max-unpacked takes a count of bytes", 0), 0u)
                << r.err;
        }
    }
}

TEST(CliByteCount, DigitsWithAnOptionalBinaryUnit) {
    using pakscope::cli::ParseByteCount;
    // An empty optional means refused, which is not the same as the valid count 0. Units are
    // powers of 1024, so 3M is 3 * 2^20 = 3145728. The largest 64-bit number is accepted and the
    // next one refused; 16777216T is 2^24 * 2^40 = 2^64 and overflows only once the unit is
    // applied.
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"0", 0},
        {"4096", 4096},
        {"4K", 4096},
        {"4k", 4096},
        {"3M", 3u << 20},
        {"64G", std::uint64_t(64) << 30},
        {"2T", std::uint64_t(2) << 40},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"16777216T", std::nullopt},
        {"", std::nullopt},
        {"G", std::nullopt},
        {"1KB", std::nullopt},
        {"+5", std::nullopt},
        {"1.5G", std::nullopt},
    };
    for (const auto& [input, want] : cases)
        EXPECT_EQ(ParseByteCount(input), want) << input;
}
