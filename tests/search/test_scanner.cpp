// The streaming matcher: which matches it gives (non-overlapping, earliest first, the longer
// form when two start together, case folded only where it may be) and their context; and the
// same answer however the bytes are cut into pieces.
#include "found.h"
#include "search/pattern.h"

#include <gtest/gtest.h>

using namespace pakscope::search;

namespace {

// Takes its length from the view, so a literal ends at its first zero byte. Bytes from 80 up keep
// their value through the conversion.
std::vector<std::uint8_t> bytes(std::string_view s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Takes the pattern out without looking at the error, so it may be called only with text that can
// be built in the given encodings.
Pattern text(std::string_view utf8, Encodings encodings = Encodings::Both,
             bool ignoreCase = false) {
    return *TextPattern(utf8, encodings, ignoreCase).pattern;
}

// Puts forms together that no single text would give, such as "ab" beside "abc", to test how the
// scanner chooses between forms that start together or overlap.
Pattern forms(std::vector<PatternForm> list) {
    Pattern p;
    p.forms = std::move(list);
    return p;
}

// One search and its full answer. Both table tests below use it, so cutting the bytes into pieces
// is held to the same matches and contexts as one whole feed.
struct Case {
    const char* what;
    Pattern pattern;
    std::string haystack;
    std::vector<std::string> found;  // found::withContext of each match, in order
};

std::vector<Case> cases() {
    // As long as the most context kept on each side, 24 bytes before and 40 after, so one more
    // byte outside gives "~". For "ab" at 26 there are 26 bytes before it: the first two x fall
    // away, leaving 22 x and the earlier "ab". After the match at 24 come "ab" and 38 of the 40 y.
    const std::string x24(24, 'x'), y40(40, 'y');
    return {
        {"matches do not overlap", text("aa"), "aaaaa", {"0:ascii [|aa|aaa]", "2:ascii [aa|aa|a]"}},
        {"GBK and UTF-8 forms of one text",
         text("中"),
         "\xD6\xD0 \xE4\xB8\xAD\xD6\xD0",
         {"0:gbk [|\xD6\xD0| \xE4\xB8\xAD\xD6\xD0]", "3:utf8 [\xD6\xD0 |\xE4\xB8\xAD|\xD6\xD0]",
          "6:gbk [\xD6\xD0 \xE4\xB8\xAD|\xD6\xD0|]"}},
        {"only the asked form",
         text("中", Encodings::Utf8),
         "\xD6\xD0 \xE4\xB8\xAD",
         {"3:utf8 [\xD6\xD0 |\xE4\xB8\xAD|]"}},
        {"ASCII case ignored",
         text("NeeDLe", Encodings::Both, true),
         "needle NEEDLE nEeDlE",
         {"0:ascii [|needle| NEEDLE nEeDlE]", "7:ascii [needle |NEEDLE| nEeDlE]",
          "14:ascii [needle NEEDLE |nEeDlE|]"}},
        {"case kept without -i", text("NEEDLE"), "needle NEEDLE", {"7:ascii [needle |NEEDLE|]"}},
        // 81 61 is another character than 81 41: folding its trail byte would match it.
        {"a GBK trail byte that is a letter matches exactly",
         text("丄A", Encodings::Gbk, true),
         "\x81"
         "aa \x81"
         "Aa",
         {"4:gbk [\x81"
          "aa |\x81"
          "Aa|]"}},
        {"the longer form wins at one offset",
         forms({{Form::Gbk, bytes("ab"), {}}, {Form::Utf8, bytes("abc"), {}}}),
         "xabcab",
         {"1:utf8 [x|abc|ab]", "4:gbk [xabc|ab|]"}},
        {"a form overlapping an earlier match is passed over",
         forms({{Form::Gbk, bytes("abc"), {}}, {Form::Utf8, bytes("bcd"), {}}}),
         "abcdbcd",
         {"0:gbk [|abc|dbcd]", "4:utf8 [abcd|bcd|]"}},
        {"hex bytes",
         *HexPattern("ff FE", false).pattern,
         "a\xFF\xFE"
         "b\xFF\xFE\xFE",
         {"1:hex [a|\xFF\xFE|b\xFF\xFE\xFE]", "4:hex [a\xFF\xFE"
                                              "b|\xFF\xFE|\xFE]"}},
        {"context stops at line breaks",
         text("needle"),
         "one\nsay needle now\r\ntwo",
         {"8:ascii [say |needle| now]"}},
        {"context stops at its size",
         text("needle"),
         "z" + x24 + "needle" + y40 + "z",
         {"25:ascii [~" + x24 + "|needle|" + y40 + "~]"}},
        {"a match inside another's context",
         text("ab"),
         x24 + "ab" + "ab" + y40,
         {"24:ascii [~" + x24 + "|ab|ab" + y40.substr(0, 38) + "~]",
          "26:ascii [~" + x24.substr(2) + "ab|ab|" + y40 + "~]"}},
        {"nothing there", text("needle"), "needl eedle", {}},
    };
}

}  // namespace

TEST(Scanner, FindsTheMatchesAndTheirContext) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const auto hay = bytes(c.haystack);
        // With no sizes given, everything goes in as one feed before the finish.
        EXPECT_EQ(found::scan(c.pattern, hay), c.found);
    }
}

TEST(Scanner, PiecesOfAnySizeGiveTheSameMatches) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const auto hay = bytes(c.haystack);
        // One size of 1 for each byte; `scan` then feeds an empty rest, which must change nothing.
        EXPECT_EQ(found::scan(c.pattern, hay, std::vector<std::size_t>(hay.size(), 1)), c.found)
            << "byte by byte";
        // Tries every cut into three pieces, empty ones included: a haystack of 5 bytes gives 21
        // cuts. This puts a border at each place inside a match, a multi-byte character or a line
        // break. ASSERT leaves the test at the first difference, as one mistake would otherwise be
        // reported for a great many cuts.
        for (std::size_t a = 0; a <= hay.size(); ++a)
            for (std::size_t b = 0; a + b <= hay.size(); ++b)
                ASSERT_EQ(found::scan(c.pattern, hay, {a, b}), c.found)
                    << "pieces of " << a << ", " << b << " and the rest";
    }
}

TEST(Scanner, ARunStartsAfresh) {
    // What a run held back never reaches the next one: offsets and context start again.
    const Pattern p = text("needle");
    // One scanner serves both runs on purpose: a fresh one for the second could not show anything
    // left over from the first.
    Scanner scanner(p);
    std::vector<std::string> got;
    const MatchSink sink = [&](const Match& m) {
        got.push_back(std::to_string(m.entry) + "@" + found::withContext(m));
    };
    // The end of the first run and the whole of the second spell "needle" together, so a tail
    // carried over would show up as a match in entry 4.
    const auto first = bytes("a needle and nee"), second = bytes("dle");
    scanner.start(3);
    scanner.feed(first, sink);
    // Only the end of the run settles that the context after the match is the eight bytes " and
    // nee", as up to 40 could have followed.
    scanner.finish(sink);
    scanner.start(4);
    scanner.feed(second, sink);
    scanner.finish(sink);
    EXPECT_EQ(got, (std::vector<std::string>{"3@2:ascii [a |needle| and nee]"}));
}
