/*
 * Runs the extract command through runCli against small packages written to disk and checks the
 * exit status, both output streams and the files left in the target folder together. The fixture
 * writes one three-entry package before each test; tests that need odd names or damaged data write
 * a package of their own. The statuses tell the outcomes apart: 0 when every wanted entry was
 * written, 1 when the run met a problem, 2 when the arguments themselves were wrong. A summary
 * line goes to standard output, while problems go to the error stream.
 */
#include "cli_run.h"
#include "extract_helpers.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pakscope;
using namespace extract_test;

namespace {

class ExtractCliTest : public Scratch {
protected:
    void SetUp() override {
        Scratch::SetUp();
        m_packed = gzipOf(sample(1000));
        // The entries cover three kinds: a gzip member, plain bytes, and an empty entry. The last
        // one's name is the two GBK bytes of 中, so the tests also see that names are converted
        // before they reach the disk.
        m_pkg = writePackage({{"a.bmp", m_packed}, {"b.txt", {'b'}}, {"\xD6\xD0", {}}});
    }
    std::string pkg() const { return m_pkg.string(); }
    std::string target() const { return out().string(); }

    // The stored form of a.bmp, kept because the --raw test must compare with these exact bytes
    // and not with the unpacked sample.
    Bytes m_packed;
    fs::path m_pkg;
};

}  // namespace

TEST_F(ExtractCliTest, ExtractsEveryEntryWhenNoneIsNamed) {
    const CliOutcome r = runCli({"extract", pkg(), target()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "extracted 3 of 3 entries\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(names(out()), (std::set<std::string>{"a.bmp", "b.txt", "中"}));
    EXPECT_EQ(fixtures::readFile(out() / "a.bmp"), sample(1000));
}

TEST_F(ExtractCliTest, NamedEntriesOnlyAndRawKeepsTheStoredBytes) {
    // Entry numbers count from 1, so "1" and "3" pick a.bmp and 中. The total in the summary is
    // then the 2 entries asked for, not the 3 in the package.
    const CliOutcome r = runCli({"extract", "--raw", pkg(), target(), "1", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "extracted 2 of 2 entries\n");
    EXPECT_EQ(names(out()), (std::set<std::string>{"a.bmp", "中"}));
    EXPECT_EQ(fixtures::readFile(out() / "a.bmp"), m_packed);
}

TEST_F(ExtractCliTest, ProblemsGetOneLineEachAndExitOne) {
    // Takes the name that entry "bad" would fall back to when it does not unpack. That file must
    // keep its 'u', whereas "worse" finds worse.gz free and has its stored bytes written there.
    fixtures::writeFile(out() / "bad.gz", {'u'});
    const fs::path p = writePackage(
        {{"ok", {1}}, {"../evil", {2}}, {"bad", {0x1F, 0x8B, 1}}, {"worse", {0x1F, 0x8B, 2}}},
        "problems.mrp");
    const CliOutcome r = runCli({"extract", p.string(), target()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "extracted 1 of 4 entries\n");
    std::istringstream lines(r.err);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    // ASSERT stops the test here, since the lines below index up to got[2].
    ASSERT_EQ(got.size(), 3u) << r.err;
    EXPECT_EQ(got[0], "pakscope-cli: entry 2 \"../evil\": skipped: not a plain file name");
    // rfind with position 0 matches only at the start, so a result of 0 means "begins with". The
    // rest of the message is left open.
    EXPECT_EQ(got[1].rfind("pakscope-cli: entry 3 \"bad\": decompression failed", 0), 0u) << got[1];
    EXPECT_EQ(got[2].rfind("pakscope-cli: entry 4 \"worse\": decompression failed", 0), 0u)
        << got[2];
    EXPECT_NE(got[2].find("written as worse.gz"), std::string::npos) << got[2];
    EXPECT_EQ(names(out()), (std::set<std::string>{"ok", "bad.gz", "worse.gz"}));
    EXPECT_EQ(fixtures::readFile(out() / "bad.gz"), Bytes{'u'});
}

TEST_F(ExtractCliTest, UsageErrorsExitTwo) {
    // In order: no package, no folder, a number below the first entry, a word that is no number,
    // and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"extract"},
        {"extract", pkg()},
        {"extract", pkg(), target(), "0"},
        {"extract", pkg(), target(), "x"},
        {"extract", pkg(), target(), "--deep"},
    };
    for (const auto& args : cases) {
        const CliOutcome r = runCli(args);
        // The last argument names the failing case in the report; back() is valid because each row
        // holds at least the command.
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
        EXPECT_NE(r.err, "") << args.back();
    }
    EXPECT_TRUE(fs::is_empty(out()));
    EXPECT_NE(runCli({"--help"}).out.find("extract PACKAGE DIR [--raw] [NO ...]"),
              std::string::npos);
}

TEST_F(ExtractCliTest, UnusablePackageOrFolderExitOne) {
    fixtures::writeFile(dir() / "junk", {'j', 'u', 'n', 'k'});
    CliOutcome r = runCli({"extract", (dir() / "junk").string(), target()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not an MRP package"), std::string::npos) << r.err;

    // Here the package is readable and the target is a regular file, so the run gets as far as its
    // summary: 0 of 3.
    r = runCli({"extract", pkg(), (dir() / "junk").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a folder: " + (dir() / "junk").string()), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "extracted 0 of 3 entries\n");

    // No folder can be made below a regular file, so this fails while creating and not while
    // checking what stands there.
    r = runCli({"extract", pkg(), (dir() / "junk" / "below").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create the folder"), std::string::npos) << r.err;
}

TEST_F(ExtractCliTest, NoSuchEntryIsAFailedRunNotAUsageError) {
    // Entry 1 exists and could be written, but the unknown 4 stops the whole run: the numbers are
    // checked before the first file is made, so the folder stays empty.
    const CliOutcome r = runCli({"extract", pkg(), target(), "1", "4"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pakscope-cli: " + pkg() + ": no such entry: 4 (the package lists 3)\n");
    EXPECT_TRUE(fs::is_empty(out()));
    EXPECT_EQ(runCli({"dump", pkg(), "4"}).status, 1);
}

TEST_F(ExtractCliTest, AMissingFolderIsMadeWithItsParents) {
    const fs::path deep = dir() / "new" / "deeper" / "target";
    const CliOutcome r = runCli({"extract", pkg(), deep.string(), "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "extracted 1 of 1 entries\n");
    EXPECT_EQ(fixtures::readFile(deep / "b.txt"), Bytes{'b'});
    // A package that cannot be read makes no folder.
    EXPECT_EQ(
        runCli({"extract", (dir() / "none.mrp").string(), (dir() / "not-made").string()}).status,
        1);
    EXPECT_FALSE(fs::exists(dir() / "not-made"));
}

TEST_F(ExtractCliTest, NamesCannotForgeLinesAndReplacedFilesAreTold) {
    // A newline in a name would start a line of its own; a replaced file would count twice.
    const fs::path p = writePackage({{"twice", {1}},
                                     {"ok\npakscope-cli: entry 9 \"x\": fine", {2}},
                                     {"../a\tb\x7F", {3}},
                                     {"twice", {4}}},
                                    "forged.mrp");
    // Of the four entries two files remain: entry 2, and entry 4 under the name it shares with
    // entry 1. Entry 3 would leave the folder and is skipped.
    const CliOutcome r = runCli({"extract", p.string(), target()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "extracted 2 of 4 entries\n");
    EXPECT_EQ(r.err, "pakscope-cli: entry 1 \"twice\": replaced by entry 4 of the same name\n"
                     "pakscope-cli: entry 3 \"../a\\x09b\\x7F\": skipped: not a plain file name\n");
    // The file is named with the newline written as \x0A, as the listing shows it.
    EXPECT_EQ(names(out()),
              (std::set<std::string>{"twice", "ok\\x0Apakscope-cli: entry 9 \"x\": fine"}));
    EXPECT_EQ(fixtures::readFile(out() / "twice"), Bytes{4});
}

TEST_F(ExtractCliTest, AReplacedFileKeepsItsPermissionBits) {
    fixtures::writeFile(out() / "b.txt", {'o', 'l', 'd'});
    ::chmod((out() / "b.txt").c_str(), 0600);
    const CliOutcome r = runCli({"extract", pkg(), target(), "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixtures::readFile(out() / "b.txt"), Bytes{'b'});
    struct stat st {};
    ASSERT_EQ(::stat((out() / "b.txt").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. 0600 differs from the 0644 a
    // new file usually gets under a umask of 022, so a lost mode would show.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}
