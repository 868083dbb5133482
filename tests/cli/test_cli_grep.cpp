// pakscope-cli grep on packages made here: the lines and their escaped names, the options, the
// exit status of found, not found and unreadable, the order of many packages searched at once,
// and the JSON parsed back. The writer that keeps that order is tested on its own first.
#include "cli/orderedoutput.h"
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>

using fixtures::Bytes;
using fixtures::text;

TEST(OrderedOutput, ItemsComeOutInOrderAsSoonAsTheyMay) {
    std::ostringstream out, err;
    pakscope::cli::OrderedOutput o(out, err, 3, ",");
    o.out(2, "c1");
    o.out(1, "b1");
    o.out(0, "a1");  // the first item writes straight through
    EXPECT_EQ(out.str(), "a1");
    o.done(2);
    o.err(0, "a-err");
    EXPECT_EQ(err.str(), "a-err");
    o.done(0);  // item 1 writes what it held, then goes on straight through
    EXPECT_EQ(out.str(), "a1,b1");
    o.out(1, "b2");
    EXPECT_EQ(out.str(), "a1,b1,b2");
    o.done(1);  // item 2 is done already: all it held follows
    EXPECT_EQ(out.str(), "a1,b1,b2,c1");
    EXPECT_TRUE(o.wroteOutput());
}

namespace {

QJsonArray parsedArray(const std::string& out) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
    EXPECT_TRUE(doc.isArray()) << out;
    return doc.array();
}

class CliGrep : public CliFolderTest {
protected:
    // Two packages: a plain entry with the needle twice (once in capitals) and a line break,
    // a gzip entry whose name holds a tab, an entry with a GBK name holding the needle's GBK
    // and UTF-8 forms of "中"; and a package of one entry.
    void SetUp() override {
        m_first =
            write("first.mrp",
                  fixtures::makePackage({
                      {"a.txt", text("say needle\nand NEEDLE")},
                      {"x\ty.gz", pakscope::GzipBytes(text(std::string(100, '.') + "needle!"))},
                      {"\xD6\xD0.txt", text("\xD6\xD0 and \xE4\xB8\xAD")},
                      {"none", text("nothing here")},
                  }));
        m_second = write("second.mrp", fixtures::makePackage({{"b", text("needle")}}));
        m_empty = write("empty.mrp", fixtures::makePackage({{"c", text("hay")}}));
    }
    std::string m_first, m_second, m_empty;
};

}  // namespace

TEST_F(CliGrep, OneLinePerMatchWithNamesShownSafely) {
    const CliOutcome r = runCli({"grep", "needle", m_first, m_second});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, m_first + ":1:a.txt:4: say needle\n" + m_first + ":2:x\\x09y.gz:100: " +
                         std::string(24, '.') + "needle!\n" + m_second + ":1:b:0: needle\n");

    // Both byte forms of a text, each with its own label; names converted from GBK.
    const CliOutcome both = runCli({"grep", "中", m_first});
    EXPECT_EQ(both.out, m_first + ":3:中.txt:0: 中 and 涓\\xAD\n" + m_first +
                            ":3:中.txt:7: \\xD6\\xD0 and 中\n");
    const CliOutcome gbk = runCli({"grep", "--encoding", "gbk", "中", m_first});
    EXPECT_EQ(gbk.out, m_first + ":3:中.txt:0: 中 and 涓\\xAD\n");

    const CliOutcome folded = runCli({"grep", "-i", "NeEdLe", m_first});
    EXPECT_EQ(folded.out, m_first + ":1:a.txt:4: say needle\n" + m_first +
                              ":1:a.txt:15: and NEEDLE\n" + m_first +
                              ":2:x\\x09y.gz:100: " + std::string(24, '.') + "needle!\n");
    const CliOutcome hex = runCli({"grep", "--hex", "6E 65 65 64 6C 65 21", m_first, m_second});
    EXPECT_EQ(hex.out, m_first + ":2:x\\x09y.gz:100: " + std::string(24, '.') + "needle!\n");
}

TEST_F(CliGrep, ExitStatusFoundNothingAndTrouble) {
    const CliOutcome nothing = runCli({"grep", "needle", m_empty});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err, "");

    // A package that cannot be read is told; the others are still searched; status 2.
    const std::string junk = write("junk.mrp", text("no package"));
    const CliOutcome missing =
        runCli({"grep", "needle", m_first, path("none.mrp"), junk, m_second});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, m_first + ":1:a.txt:4: say needle\n" + m_first + ":2:x\\x09y.gz:100: " +
                               std::string(24, '.') + "needle!\n" + m_second + ":1:b:0: needle\n");
    EXPECT_EQ(missing.err, "pakscope-cli: " + path("none.mrp") +
                               ": cannot open: No such file or directory\n"
                               "pakscope-cli: " +
                               junk + ": not an MRP package\n");
    EXPECT_EQ(runCli({"grep", "needle", m_empty, path("none.mrp")}).status, 2);

    struct Usage {
        std::vector<std::string> args;
        std::string problem;
    };
    const std::vector<Usage> usage = {
        {{"grep"}, "grep takes PATTERN and at least one PACKAGE"},
        {{"grep", "needle"}, "grep takes PATTERN and at least one PACKAGE"},
        {{"grep", "", m_first}, "the pattern is empty"},
        {{"grep", "--hex", "6E6", m_first}, "the hex pattern has an odd number of digits"},
        {{"grep", "--hex", "6X", m_first},
         "the hex pattern has a character that is not a hex digit"},
        {{"grep", "--encoding", "latin1", "x", m_first},
         "--encoding takes gbk, utf8 or both, not 'latin1'"},
        {{"grep", "--encoding", "gbk", "\xF0\x9F\x98\x80", m_first},
         "the pattern has characters GBK cannot store"},
        {{"grep", "-x", "needle", m_first}, "unknown option -x"},
    };
    for (const Usage& u : usage) {
        SCOPED_TRACE(u.problem);
        const CliOutcome r = runCli(u.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "pakscope-cli: " + u.problem);
        EXPECT_NE(r.err.find("usage: pakscope-cli grep PATTERN PACKAGE..."), std::string::npos);
    }
}

TEST_F(CliGrep, CountsPerPackage) {
    const CliOutcome r = runCli({"grep", "-c", "-i", "needle", m_first, m_empty, m_second});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, m_first + ":3\n" + m_empty + ":0\n" + m_second + ":1\n");
    const CliOutcome none = runCli({"grep", "-c", "needle", m_empty, path("none.mrp")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, m_empty + ":0\n");
}

TEST_F(CliGrep, ManyPackagesComeOutInArgumentOrder) {
    // Packages of different sizes finish in another order than they start.
    std::vector<std::string> args = {"grep", "-c", "needle"};
    std::string want;
    for (int k = 0; k < 40; ++k) {
        std::string content;
        for (int n = 0; n < (k % 7) * 4000; ++n)
            content += "hay needle ";
        const std::string p =
            write("p" + std::to_string(k) + ".mrp",
                  fixtures::makePackage({{"e", pakscope::GzipBytes(text(content))}}));
        args.push_back(p);
        want += p + ":" + std::to_string((k % 7) * 4000) + "\n";
    }
    const CliOutcome r = runCli(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
}

TEST_F(CliGrep, JsonHoldsEveryMatchOrCount) {
    const CliOutcome r = runCli({"grep", "--json", "中", m_first, m_empty});
    EXPECT_EQ(r.status, 0);
    const QJsonArray matches = parsedArray(r.out);
    ASSERT_EQ(matches.size(), 2);
    const QJsonObject gbk = matches[0].toObject();
    EXPECT_EQ(QStringList(gbk.keys()),
              (QStringList{"encoding", "entry", "name", "offset", "package"}));
    EXPECT_EQ(gbk["package"].toString().toStdString(), m_first);
    EXPECT_EQ(gbk["entry"].toInt(), 3);
    EXPECT_EQ(gbk["name"].toString(), "中.txt");
    EXPECT_EQ(gbk["offset"].toInt(), 0);
    EXPECT_EQ(gbk["encoding"].toString(), "gbk");
    EXPECT_EQ(matches[1]["encoding"].toString(), "utf8");
    EXPECT_EQ(matches[1]["offset"].toInt(), 7);

    const CliOutcome ascii = runCli({"grep", "--json", "needle", m_second});
    EXPECT_EQ(parsedArray(ascii.out).at(0).toObject()["encoding"].toString(), "ascii");
    const CliOutcome hex = runCli({"grep", "--json", "--hex", "6e", m_second});
    EXPECT_EQ(parsedArray(hex.out).at(0).toObject()["encoding"].toString(), "hex");

    const CliOutcome none = runCli({"grep", "--json", "needle", m_empty});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(parsedArray(none.out).isEmpty());

    const CliOutcome counts = runCli({"grep", "--json", "-c", "needle", m_first, m_empty});
    const QJsonArray perPackage = parsedArray(counts.out);
    ASSERT_EQ(perPackage.size(), 2);
    EXPECT_EQ(perPackage[0]["package"].toString().toStdString(), m_first);
    EXPECT_EQ(perPackage[0]["count"].toInt(), 2);
    EXPECT_EQ(perPackage[1]["count"].toInt(), 0);
}
