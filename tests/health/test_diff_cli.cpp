// pakscope-cli diff: exit status, the lines, the JSON, the problems on standard error.
#include "cli_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using fixtures::Bytes;

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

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
    EXPECT_EQ(r.out, "HeaderSize: 272 -> 299\n"
                     "FileSize: 306 -> 353\n"
                     "only in B: \"line\\x0Abreak\" (B 1)\n"
                     "content changed: \"a.txt\" (A 1, B 2)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(DiffCli, JsonParsesBack) {
    const std::string a =
        write("a.mrp", fixtures::makePackage({{"a", text("1")}, {"b", text("2")}}));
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
    EXPECT_EQ(entries[0].toObject(),
              (QJsonObject{{"change", "moved"}, {"name", "a"}, {"a", 1}, {"b", 2}}));

    const CliOutcome same = runCli({"diff", a, a, "--json"});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(
        QJsonDocument::fromJson(QByteArray::fromStdString(same.out)).object()["same"].toBool());
}

TEST_F(DiffCli, UsageAndUnreadableInputExitTwo) {
    const std::string good = write("good.mrp", fixtures::makePackage({{"a", text("a")}}));
    const std::string junk = write("junk", text("not a package at all"));
    const std::string missing = path("missing.mrp");
    struct Case {
        std::vector<std::string> args;
        std::string errStart;
    };
    const std::vector<Case> cases = {
        {{"diff", good},
         "pakscope-cli: diff takes A and B\nusage: pakscope-cli diff A B [--json]\n"},
        {{"diff", good, good, good}, "pakscope-cli: diff takes A and B\n"},
        {{"diff", good, good, "--color"}, "pakscope-cli: unknown option"},
        {{"diff", missing, good},
         "pakscope-cli: " + missing + ": cannot open: No such file or directory\n"},
        {{"diff", good, junk}, "pakscope-cli: " + junk + ": not an MRP package\n"},
        {{"diff", good, path("")}, "pakscope-cli: " + path("") + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << r.err;
    }
}

}  // namespace
