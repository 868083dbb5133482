// pakscope-cli diff: exit status, the lines, the JSON, the problems on standard error.
#include "cli_run.h"
#include "gzipbridge/engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using fixtures::Bytes;
using fixtures::text;

// Adds nothing to the folder fixture it derives from; it gives these tests a group name of their
// own.
class DiffCli : public CliFolderTest {};

TEST_F(DiffCli, SamePackagesExitZeroSilently) {
    const Bytes pkg = fixtures::makePackage({{"a.txt", text("a")}, {"b.bmp", text("bb")}});
    const CliOutcome r = runCli({"diff", write("a.mrp", pkg), write("b.mrp", pkg)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(DiffCli, DifferencesAreLinesAndExitOne) {
    const std::string a =
        write("a.mrp", fixtures::makePackage({{"a.txt", text("a")}, {"x", text("x")}}));
    const std::string b =
        write("b.mrp", fixtures::makePackage(
                           {{"line\nbreak", text("n")}, {"a.txt", text("A")}, {"x", text("x")}}));
    const CliOutcome r = runCli({"diff", a, b});
    EXPECT_EQ(r.status, 1);
    // The index starts at byte 240 and an entry takes 16 bytes plus its name with the NUL. A's two
    // take 22 and 18, so the index ends at 280 and HeaderSize holds 8 less, 272. The added entry
    // takes 27 more there, giving 299, and 20 for its record, so FileSize grows by 47. The line
    // break in the name is escaped, which keeps each difference on one line.
    EXPECT_EQ(r.out, "HeaderSize: 272 -> 299\n"
                     "FileSize: 306 -> 353\n"
                     "only in B: \"line\\x0Abreak\" (B 1)\n"
                     "content changed: \"a.txt\" (A 1, B 2)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(DiffCli, JsonParsesBack) {
    const std::string a =
        write("a.mrp", fixtures::makePackage({{"a", text("1")}, {"b", text("2")}}));
    // The same names and lengths in another order leave the header figures equal, so fields is
    // empty and only the order differs.
    const std::string b =
        write("b.mrp", fixtures::makePackage({{"b", text("2")}, {"a", text("1")}}));
    const CliOutcome r = runCli({"diff", "--json", a, b});
    EXPECT_EQ(r.status, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out;
    const QJsonObject o = doc.object();
    EXPECT_EQ(o["a"].toString().toStdString(), a);
    EXPECT_EQ(o["b"].toString().toStdString(), b);
    EXPECT_FALSE(o["same"].toBool());
    EXPECT_TRUE(o["fields"].toArray().isEmpty());
    const QJsonArray entries = o["entries"].toArray();
    ASSERT_EQ(entries.size(), 1);
    // Comparing the whole object also fails on a key that does not belong to a move.
    EXPECT_EQ(entries[0].toObject(),
              (QJsonObject{{"change", "moved"}, {"name", "a"}, {"a", 1}, {"b", 2}}));

    // The option stands after the packages here and before them above; both places must work.
    const CliOutcome same = runCli({"diff", a, a, "--json"});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(
        QJsonDocument::fromJson(QByteArray::fromStdString(same.out)).object()["same"].toBool());
}

TEST_F(DiffCli, UsageAndUnreadableInputExitTwo) {
    const std::string good = write("good.mrp", fixtures::makePackage({{"a", text("a")}}));
    const std::string junk = write("junk", text("not a package at all"));
    const std::string missing = path("missing.mrp");
    // errStart needs to hold only the beginning of the message; the first case alone spells out
    // the usage line that follows.
    struct Case {
        std::vector<std::string> args;
        std::string errStart;
    };
    // path("") names the test's own folder, which exists but is not a regular file.
    const std::vector<Case> cases = {
        {{"diff", good},
         "pakscope-cli: diff takes A and B\nusage: pakscope-cli diff A B [--json] [--max-unpacked "
         "BYTES]\n"},
        {{"diff", good, good, good}, "pakscope-cli: diff takes A and B\n"},
        {{"diff", good, good, "--color"}, "pakscope-cli: unknown option"},
        {{"diff", missing, good},
         "pakscope-cli: " + missing + ": cannot open: No such file or directory\n"},
        {{"diff", good, junk}, "pakscope-cli: " + junk + ": not an MRP package\n"},
        {{"diff", good, path("")}, "pakscope-cli: " + path("") + ": not a regular file\n"},
        {{"diff", good, good, "--max-unpacked", "lots"},
         "pakscope-cli: --max-unpacked takes a count of bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // substr takes what there is when the message is shorter than errStart, so the comparison
        // fails and prints the whole message.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
    }
}

TEST_F(DiffCli, EntriesPastTheBudgetAreNotCheckedAndNeverCalledSame) {
    // Each stream gives 3000 bytes at one take: whatever order the threads take them in, three
    // fit 10 KiB and the fourth does not, so exactly one pair is left unchecked.
    const Bytes x = pakscope::GzipBytes(text(std::string(3000, 'x')));
    const Bytes y = pakscope::GzipBytes(text(std::string(3000, 'y')));
    const std::string a = write("a.mrp", fixtures::makePackage({{"p.gz", x}, {"q.gz", y}}));
    // The streams are crossed over, so both pairs hold different contents and whichever one is
    // checked in full must come out as changed.
    const std::string b = write("b.mrp", fixtures::makePackage({{"p.gz", y}, {"q.gz", x}}));
    const std::string warning = "pakscope-cli: warning: 1 entry not checked: budget reached "
                                "(raise it with --max-unpacked BYTES)\n";
    // Whichever pair the threads leave, the other one differs: exit status 1.
    const CliOutcome some = runCli({"diff", a, b, "--max-unpacked", "10K"});
    EXPECT_EQ(some.status, 1);
    EXPECT_EQ(some.err, warning);
    EXPECT_NE(some.out.find("content changed: \""), std::string::npos) << some.out;
    EXPECT_NE(some.out.find(".gz\" (A "), std::string::npos) << some.out;
    EXPECT_NE(some.out.find("; budget reached)\n"), std::string::npos) << some.out;

    // Nothing else differs, so whether they are the same is not known: exit status 2. The two
    // q.gz streams differ only in their header's OS byte, so the packages' sizes agree.
    Bytes otherOs = y;
    // The CRC in the trailer covers the content and not this header byte, so the stream still
    // decompresses to the same 3000 bytes.
    otherOs[9] = 0xFF;
    const std::string c = write("c.mrp", fixtures::makePackage({{"p.gz", x}, {"q.gz", y}}));
    const std::string d = write("d.mrp", fixtures::makePackage({{"p.gz", x}, {"q.gz", otherOs}}));
    // 4K is 4096 bytes, less than the 6000 that the two q.gz streams need. The p.gz pair would
    // need as much, but its stored bytes are equal: it gets no line and is not counted in the
    // warning, so it has to be settled without inflating both sides.
    const CliOutcome unknown = runCli({"diff", c, d, "--max-unpacked", "4K"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "not checked: \"q.gz\" (A 2, B 2; budget reached)\n");
    EXPECT_EQ(unknown.err, warning);
    const CliOutcome whole = runCli({"diff", c, d});
    // Equal content in different stored bytes still counts as a difference, so the status is 1 and
    // not 0.
    EXPECT_EQ(whole.status, 1);
    EXPECT_EQ(whole.out, "same content, stored differently: \"q.gz\" (A 2, B 2; gzip -> gzip)\n");
}

}  // namespace
