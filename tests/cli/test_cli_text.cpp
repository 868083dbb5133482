// pakscope-cli text: entries decoded to UTF-8, gzip data decompressed, bytes that do not decode
// shown and counted, and the exit statuses and messages of dump.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "text/textcodec.h"

#include <gtest/gtest.h>

using namespace pakscope;
using fixtures::Bytes;

namespace {

class CliText : public CliFolderTest {};

}  // namespace

// The cases name entries by number, so the order of the entries in makePackage fixes the numbers
// in the table; a new entry belongs at the end.
TEST_F(CliText, PrintsEntriesDecodedInEachEncoding) {
    // Has one CR LF and one bare LF; the cases expect both as LF, just as the lone CR that ends
    // utf8.txt.
    const Bytes gbk = fixtures::text("\xC4\xE3\xBA\xC3\r\n\xCA\xC0\xBD\xE7\n");  // 你好, 世界
    const std::string pkg =
        write("t.mrp", fixtures::makePackage({
                           {"gbk.txt", gbk},
                           {"gz.txt", GzipBytes(gbk)},
                           {"bad.txt", fixtures::text("A\xFF\x1B[2J\xD6\xD0\xD6")},
                           {"utf8.txt", fixtures::text("caf\xC3\xA9 \xE4\xB8\xAD\r")},
                           {"latin1.txt", fixtures::text("caf\xE9\x85\t")},
                           {"empty", {}},
                       }));
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
        std::string err;
    };
    // Being shown as \xNN and being counted are separate. Entry 3 shows three bytes that way but
    // counts 2: 0xFF, and the last 0xD6, a lead byte with nothing after it. 0x1B decodes, but as a
    // control character it is escaped. Likewise 0x85 in entry 5 is escaped with status 0 in
    // latin1, while in utf8 the tab breaks off the sequence 0xE9 0x85 and both bytes count.
    const std::vector<Case> cases = {
        {{"1"}, "你好\n世界\n", 0, ""},
        {{"2"}, "你好\n世界\n", 0, ""},
        {{"1", "--encoding", "gbk"}, "你好\n世界\n", 0, ""},
        {{"3"},
         "A\\xFF\\x1B[2J中\\xD6",
         1,
         "pakscope-cli: " + pkg + ": entry 3: 2 bytes do not decode as gbk (shown as \\xNN)\n"},
        {{"4", "--encoding", "utf8"}, "café 中\n", 0, ""},
        {{"5", "--encoding=latin1"}, "café\\x85\t", 0, ""},
        {{"5", "--encoding", "utf8"},
         "caf\\xE9\\x85\t",
         1,
         "pakscope-cli: " + pkg + ": entry 5: 2 bytes do not decode as utf8 (shown as \\xNN)\n"},
        {{"6"}, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"text", pkg};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
        const CliOutcome r = runCli(args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
        // Compared whole, so a case with status 0 must also leave standard error empty.
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(CliText, ErrorsAndUsageAsDumpHasThem) {
    // A gzip member ends in a CRC and a length of four bytes each. Dropping the last four leaves
    // the compressed data and the CRC whole, so the error must come from the missing length alone.
    const Bytes cutShort = [] {
        Bytes b = GzipBytes(fixtures::text("gone"));
        b.resize(b.size() - 4);
        return b;
    }();
    const std::string pkg = write(
        "p.mrp", fixtures::makePackage({{"cut.txt", cutShort}, {"ok", fixtures::text("ok")}}));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errPart;
    };
    // Status 1 is for a well-formed command line whose package or entry fails, 2 for a wrong
    // command line. So entry 3 of 2 gives 1, but 0, which can be no entry number, gives 2.
    const std::vector<Case> cases = {
        {{"text", path("missing.mrp"), "1"}, 1, "missing.mrp: cannot open"},
        {{"text", pkg, "3"}, 1, "no such entry: 3 (the package lists 2)"},
        {{"text", pkg, "1"}, 1, "entry 1 does not decompress: gzip data cut short"},
        {{"text", pkg, "0"}, 2, "NO must be a whole number from 1: 0"},
        {{"text", pkg}, 2, "text takes PACKAGE and NO"},
        {{"text", pkg, "2", "--encoding", "big5"},
         2,
         "--encoding takes gbk, utf8 or latin1, not 'big5'"},
        {{"text", pkg, "2", "--encoding"}, 2, "needs a value"},
        {{"text", pkg, "2", "--raw"}, 2, "unknown option --raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errPart);
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        // A usage error shows the usage of text.
        EXPECT_EQ(r.err.find("usage: pakscope-cli text PACKAGE NO") != std::string::npos,
                  c.status == 2);
    }
    const CliOutcome help = runCli({"text", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  --encoding gbk|utf8|latin1\n"), std::string::npos) << help.out;
}

TEST_F(CliText, ALongTextComesOutWholeAcrossReadBlocksAndStreamPieces) {
    // Lines of varied length, in GBK, so that the package's read blocks and the stream's
    // pieces end inside characters and between CR and LF; two gzip members of odd sizes.
    std::string gbk;
    // Builds at least 3 MiB. Five characters in a row take 2 + 1 + 2 + 2 + 2 = 9 bytes, an odd
    // number, so character starts keep moving between even and odd offsets. 0xFF starts no GBK
    // character, so every third line adds an invalid byte.
    for (std::size_t i = 0; gbk.size() < (std::size_t(3) << 20); ++i) {
        for (std::size_t k = 0; k < i % 37; ++k)
            gbk += k % 5 == 0 ? "\xD6\xD0" : k % 5 == 1 ? "a" : "\xCE\xC4";
        gbk += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\xFF\r";
    }
    const Bytes bytes(gbk.begin(), gbk.end());
    // The extra 1 makes the two parts unequal: 10 bytes would split into 6 and 4.
    const std::size_t half = bytes.size() / 2 + 1;
    Bytes stream = GzipBytes(std::span(bytes).first(half));
    const Bytes second = GzipBytes(std::span(bytes).subspan(half));
    // Gzip members set end to end are one valid stream; a reader that stopped after the first
    // would print about half the text.
    stream.insert(stream.end(), second.begin(), second.end());
    const std::string pkg =
        write("long.mrp", fixtures::makePackage({{"plain.txt", bytes}, {"gz.txt", stream}}));
    // The expected text and count come from decoding the whole buffer in one call. This test
    // therefore checks that working in pieces changes nothing; the decoding itself is checked
    // against literals in the first test.
    const std::string expected = text::ShowAsUtf8(bytes, text::Encoding::Gbk);
    const std::size_t invalid = text::DecodeText(bytes, text::Encoding::Gbk).invalidBytes;
    ASSERT_GT(invalid, 0u);
    for (const char* no : {"1", "2"}) {
        SCOPED_TRACE(no);
        const CliOutcome r = runCli({"text", pkg, no});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out == expected);  // megabytes: no diff print
        // The colon and space before the number keep a longer number that ends in the same digits
        // from matching.
        EXPECT_NE(r.err.find(": " + std::to_string(invalid) + " bytes do not decode as gbk"),
                  std::string::npos)
            << r.err;
    }
}
