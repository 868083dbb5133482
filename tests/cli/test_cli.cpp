/*
 * Runs pakscope-cli commands on small made packages and checks the exit status, standard output
 * and standard error that runCli hands back. A test typically builds the package bytes with
 * fixtures::makePackage, damages them where the case needs it, writes them to a file and passes
 * its path as an argument. Short results are compared with literal text, which pins the exact
 * format. Dumps of megabytes are compared with what hexdump::HexDumpText makes of the whole buffer
 * in one call, so they test how pieces are joined rather than the line format.
 */
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/hexdump.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <sstream>

using namespace pakscope;
using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

// `write` returns the path of the file it made, so a call to it can stand directly in an argument
// list.
class CliTest : public CliFolderTest {
protected:
    static Bytes gzipOf(const Bytes& plain) { return GzipBytes(plain); }
};

}  // namespace

// The numbers hang together: the index lies at 240 ($0000F0), the data of the entry at 268
// ($00010C), and its 3 bytes end the file at 268 + 3 = 271.
TEST_F(CliTest, ListsTheOneEntryPackage) {
    Bytes pkg = fixtures::makePackage({{"a", {1, 2, 3}}});
    // The word at byte 4 is what `list` prints as the header size. Storing 250 here shows that the
    // stored value is printed as it stands, while the info offset stays 240.
    fixtures::putWord(pkg, 4, 250);
    const CliOutcome r = runCli({"list", write("game.mrp", pkg)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "file size: 271 bytes\n"
                     "header size: 250 bytes\n"
                     "content: 1 files\n"
                     "info. offset: $0000F0\n"
                     "1\ta\t$00010C\t$000003\t0\n");
}

// Names are stored as GBK and printed as UTF-8. A lone 0xFF is no GBK character, so it comes out
// as the escape \xFF instead of being dropped. The extra word is printed as a signed number:
// 0xFFFFFFFF becomes -1.
TEST_F(CliTest, ListsChineseNamesAndSignedExtras) {
    const Bytes pkg =
        fixtures::makePackage({{"\xD6\xD0\xCE\xC4.bmp", {5}, 0xFFFFFFFF}, {"b\xFF", {}, 12}},
                              fixtures::HeaderConvention::Zero);
    const CliOutcome r = runCli({"list", write("cn.mrp", pkg)});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("header size: 0 bytes\ncontent: 2 files\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1\t中文.bmp\t$"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\t$000001\t-1\n2\tb\\xFF\t$"), std::string::npos) << r.out;
}

TEST_F(CliTest, DumpsStoredAndDecompressedBytes) {
    // 40 bytes make two full lines of 16 and one of 8, so the padding of a short last line is
    // covered too. Byte 32 is 'A' + 32 % 26 = 'G', which starts that third line.
    Bytes plain(40);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = std::uint8_t('A' + i % 26);
    const Bytes packed = gzipOf(plain);
    // Every byte outside 0x20-0x7E is a "." in the character column: no high byte (GBK, UTF-8)
    // and no escape sequence reaches the terminal.
    const std::string pkg =
        write("p.mrp", fixtures::makePackage({{"x.bmp", packed},
                                              {"r",
                                               {0x00, 0x1F, 0x7A, 0x7F, 0xD6, 0xD0, 0x1B, 0x5B,
                                                0x32, 0x4A, 0x20, 0x7E, 0x80, 0xFF}}}));

    // Without --raw the gzip entry is inflated before it is dumped; with it the stored bytes
    // appear, starting with the gzip magic 1F 8B.
    CliOutcome r = runCli({"dump", pkg, "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "$00000000 - 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
              "$00000010 - 51 52 53 54-55 56 57 58-59 5A 41 42-43 44 45 46  QRSTUVWXYZABCDEF\n"
              "$00000020 - 47 48 49 4A-4B 4C 4D 4E-           -             GHIJKLMN\n");
    r = runCli({"dump", pkg, "1", "--raw"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 18), "$00000000 - 1F 8B ");
    // The option stands before the package here and after the number above; both orders must work.
    // The entry tries both edges of the printable range: 1F and 7F turn into dots, 20 and 7E stay.
    // Its bytes 1B 5B 32 4A would clear a terminal if they were printed as they are.
    r = runCli({"dump", "--raw", pkg, "2"});
    EXPECT_EQ(r.out,
              "$00000000 - 00 1F 7A 7F-D6 D0 1B 5B-32 4A 20 7E-80 FF        ..z....[2J ~..\n");
}

TEST_F(CliTest, ErrorsAndUsage) {
    // The entry starts with the gzip magic, so `dump` tries to inflate it, and two zero bytes
    // after the magic are no valid stream.
    const std::string pkg = write("p.mrp", fixtures::makePackage({{"bad", {0x1F, 0x8B, 0, 0}}}));
    const std::string notPkg = write("n.txt", {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errPart;
    };
    // Status 1 is for work that failed, 2 for a command line that makes no sense. Entry 2 is a
    // well-formed number that this package of one entry lacks, hence 1; entry 0 can exist in no
    // package, hence 2.
    const std::vector<Case> cases = {
        {{"list", path("missing.mrp")}, 1, "missing.mrp: cannot open"},
        {{"list", notPkg}, 1, "n.txt: not an MRP package"},
        {{"dump", pkg, "2"}, 1, "no such entry: 2"},
        {{"dump", pkg, "1"}, 1, "does not decompress"},
        {{}, 2, "usage:"},
        {{"list"}, 2, "usage:"},
        {{"dump", pkg, "0"}, 2, "NO must be"},
        {{"dump", pkg, "x1"}, 2, "NO must be"},
        {{"dump", pkg, "1", "--bogus"}, 2, "unknown option"},
        {{"frob"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
}

// The damaged length is cut to what the file still holds. The data of the only entry ends the
// file, so exactly its 4 bytes come out, and the status stays 0.
TEST_F(CliTest, DamagedLengthNeverPrintsMoreThanTheFileHolds) {
    Bytes bytes = fixtures::makePackage({{"r", {1, 2, 3, 4}}});
    // The index record starts at 240 with a 4-byte name length, then "r" with its NUL (2 bytes)
    // and the 4-byte offset, which puts the length word at 250.
    fixtures::putWord(bytes, 240 + 2 + 4 + 4, 0xFFFFFF00);  // Length of entry 1
    const CliOutcome r = runCli({"dump", write("d.mrp", bytes), "1", "--raw"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "$00000000 - 01 02 03 04-           -           -             ....\n");
}

TEST_F(CliTest, DumpOfALargeEntryRunsOnAcrossReadBlocks) {
    // Entries are dumped from the file a block at a time; addresses and lines run on unbroken.
    Bytes big((1 << 20) * 2 + 21);
    // The first two bytes are 00 and 1F, not the gzip magic, so the entry counts as stored and the
    // runs with and without --raw must print the same. The size leaves 21 bytes past 2 MiB, so the
    // last line is a partial one of 5 bytes.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 31 + (i >> 12));
    const std::string pkg = write("big.mrp", fixtures::makePackage({{"big.bin", big}}));
    std::string expected;
    ASSERT_TRUE(hexdump::HexDumpText(
        big, 0,
        [&](std::string_view c) {
            expected += c;
            return true;
        },
        hexdump::CharColumn::AsciiOnly));
    for (bool raw : {true, false}) {
        std::vector<std::string> args = {"dump", pkg, "1"};
        if (raw) args.push_back("--raw");
        const CliOutcome r = runCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == expected) << "raw " << raw;  // several MB: no diff print
    }
}

TEST_F(CliTest, DumpOfAGzipStreamRunsOnAcrossPiecesAndMembers) {
    // Members of odd sizes: the decompressed pieces end mid-line, and the lines still run on
    // unbroken from one member to the next.
    Bytes plain;
    Bytes stream;
    // 1000003 is 3 more than a multiple of 16, so the second member starts at the fourth byte of a
    // line, and its 17 bytes end inside a line again. The member of size 0 adds no output and must
    // not end the dump before the last one.
    for (const std::size_t size :
         {std::size_t(1000003), std::size_t(17), std::size_t(0), std::size_t(300001)}) {
        Bytes part(size);
        for (std::size_t i = 0; i < size; ++i)
            part[i] = std::uint8_t((i * 7 + size) ^ (i >> 9));
        const Bytes member = gzipOf(part);
        plain.insert(plain.end(), part.begin(), part.end());
        stream.insert(stream.end(), member.begin(), member.end());
    }
    std::string expected;
    ASSERT_TRUE(hexdump::HexDumpText(
        plain, 0,
        [&](std::string_view c) {
            expected += c;
            return true;
        },
        hexdump::CharColumn::AsciiOnly));
    const std::string pkg = write("m.mrp", fixtures::makePackage({{"m.bin", stream}}));
    const CliOutcome r = runCli({"dump", pkg, "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == expected);
}

TEST_F(CliTest, ADamagedStreamIsToldAfterTheLinesThatCameOut) {
    // The first member is whole; the second is cut short. The lines of the first are printed
    // as they came, and standard error says that the dump stops short.
    const Bytes first = gzipOf(Bytes(40, 'a'));
    Bytes stream = first;
    const Bytes second = gzipOf(Bytes(5000, 'b'));
    // The 4 bytes taken off are the length field that closes a gzip member. The compressed data
    // itself is complete, yet a missing trailer must still count as a failure.
    stream.insert(stream.end(), second.begin(), second.end() - 4);
    const std::string pkg = write("d.mrp", fixtures::makePackage({{"d.bin", stream}}));
    const CliOutcome r = runCli({"dump", pkg, "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, 12), "$00000000 - ");
    // `rfind(text, 0) == 0` asks whether the message starts with the text. The byte count that
    // follows is not pinned; only the words after it are checked below.
    EXPECT_EQ(r.err.rfind("pakscope-cli: " + pkg +
                              ": entry 1 does not decompress: gzip data cut short; "
                              "the dump holds only the first ",
                          0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find(" bytes, which came out before the failure\n"), std::string::npos)
        << r.err;
}

// A raw line break or tab in a name would add a line or a column to the listing. The counts catch
// this: 4 header lines plus 2 entries give 6 line breaks, and 4 tabs per entry give 8.
TEST_F(CliTest, ControlCharactersInNamesAreShownAsEscapes) {
    const std::string pkg =
        write("c.mrp", fixtures::makePackage({{"a\nb\tc\x7F\x1B", {1}}, {"next", {2}}}));
    const CliOutcome r = runCli({"list", pkg});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n1\ta\\x0Ab\\x09c\\x7F\\x1B\t$"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2\tnext\t$"), std::string::npos) << r.out;
    // Four header lines and one per entry.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\t'), 8);
}

TEST_F(CliTest, AnIndexCutAtACapacityIsToldOnStandardError) {
    // Each package hits one limit only. 2048 names of at most 5 characters come nowhere near 64
    // KiB, while 400 names of over 200 bytes need more than 80000 bytes but stay well below 2048
    // entries.
    std::vector<fixtures::Entry> many;
    for (int k = 0; k < 5000; ++k)
        many.push_back({"e" + std::to_string(k), {std::uint8_t(k)}});
    std::vector<fixtures::Entry> longNames;
    for (int k = 0; k < 400; ++k)
        longNames.push_back({std::string(200, 'a') + std::to_string(k), {1}});
    struct Case {
        std::string package, warning;
    };
    const std::vector<Case> cases = {
        {write("many.mrp", fixtures::makePackage(many)),
         "pakscope-cli: warning: index cut at 2048 entries (the most a package may list)\n"},
        {write("names.mrp", fixtures::makePackage(longNames)),
         "pakscope-cli: warning: index cut at 320 entries (the names fill the 64 KiB name pool)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        CliOutcome r = runCli({"list", c.package});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.warning);
        // Entry 1 lies in the part of the index that was kept, so `dump` and `extract` still
        // succeed; the cut is a warning and leaves the status at 0.
        r = runCli({"dump", c.package, "1"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.warning);
        // The folder is named after the package, so the two cases do not extract into the same
        // place.
        r = runCli({"extract", c.package, path("out-" + fs::path(c.package).stem().string()), "1"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.warning);
    }
    // A whole index says nothing.
    EXPECT_EQ(runCli({"list", write("few.mrp", fixtures::makePackage({{"a", {1}}}))}).err, "");
}

// A plain blocking open of a pipe for reading waits until a writer comes, so a command that opened
// it that way could hang here instead of failing.
TEST_F(CliTest, ANamedPipeIsRefusedWithoutWaiting) {
    const std::string pipe = path("pipe");
    const fixtures::Fifo fifo(pipe);
    ASSERT_TRUE(fifo.ok());
    const std::vector<std::vector<std::string>> commands = {
        {"list", pipe}, {"dump", pipe, "1"}, {"extract", pipe, path("out")}};
    for (const auto& args : commands) {
        const CliOutcome r = runCli(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "pakscope-cli: " + pipe + ": not a regular file\n") << args[0];
    }
    // `extract` must refuse its source before it creates the target folder.
    EXPECT_FALSE(fs::exists(path("out")));
}

TEST_F(CliTest, HelpAndVersionOnTheProgramAndEveryCommand) {
    // Help and version go to standard output with status 0, before any argument is checked;
    // a command's help shows its own usage line.
    struct Case {
        std::vector<std::string> args;
        std::string outPart;
    };
    const std::vector<Case> cases = {
        {{"--help"},
         "usage: pakscope-cli list PACKAGE [--json] [--max-unpacked BYTES]\n       pakscope-cli "
         "dump PACKAGE NO "
         "[--raw]\n"},
        {{"-h"}, "exit status: 0 done; 1 the work failed; 2 a usage error\n"},
        {{"help"}, "  build    write a new package OUT"},
        {{"list", "--help"}, "usage: pakscope-cli list PACKAGE [--json] [--max-unpacked BYTES]\n"},
        {{"verify", "a.mrp", "-h"},
         "usage: pakscope-cli verify PACKAGE... [--json] [--strict] [--max-unpacked BYTES]\n"},
        {{"dump", "missing.mrp", "--help"}, "usage: pakscope-cli dump PACKAGE NO [--raw]\n"},
        {{"extract", "-h"}, "usage: pakscope-cli extract PACKAGE DIR [--raw] [NO ...]\n"},
        {{"build", "--help"}, "  --values A,B,C,D,E\n"},
        {{"--version"}, "pakscope-cli " PAKSCOPE_VERSION "\n"},
        {{"build", "-v"}, "pakscope-cli " PAKSCOPE_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.outPart), std::string::npos) << r.out;
    }
    EXPECT_EQ(runCli({"--version"}).out, "pakscope-cli " PAKSCOPE_VERSION "\n");
    // A usage error of a command shows that command's usage on standard error.
    const CliOutcome r = runCli({"list"});
    // The usage shown after an error must be the same text as the help of the command, only on the
    // other stream, so the expected value is taken from the help itself.
    EXPECT_EQ(r.err, "pakscope-cli: list takes one PACKAGE\n" + runCli({"list", "--help"}).out);
}

TEST_F(CliTest, ArgumentsReachTheCommandByteForByte) {
    // A path that is not UTF-8 (a GBK folder name) is used and told as it was given.
    const std::string folder = path("\xD6\xD0");  // GBK for 中
    fs::create_directory(folder);
    const Bytes pkg = fixtures::makePackage({{"a", {7}}});
    fixtures::writeFile(folder + "/p.mrp", pkg);
    CliOutcome r = runCli({"dump", folder + "/p.mrp", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 14), "$00000000 - 07");
    r = runCli({"list", folder + "/none.mrp"});
    EXPECT_EQ(r.err.rfind("pakscope-cli: " + folder + "/none.mrp: cannot open", 0), 0u) << r.err;
    // After "--" every word is an argument, also one that looks like an option.
    r = runCli({"dump", folder + "/p.mrp", "--", "--raw"});
    EXPECT_EQ(r.status, 2);
    // Only the first line is compared, because the usage text follows the message. The word after
    // "--" reaches the check of the entry number, which proves that it was not taken as the
    // option.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "pakscope-cli: NO must be a whole number from 1: --raw");
    // --raw takes no value, so the whole word --raw=1 is refused and quoted in full rather than
    // read as --raw.
    r = runCli({"dump", "--raw=1", "x", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "pakscope-cli: unknown option --raw=1");
    fs::remove_all(folder);  // QTemporaryDir cannot name it: its name is no UTF-8
}
