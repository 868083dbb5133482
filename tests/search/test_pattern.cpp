// Patterns (the byte forms of a text or of hex digits, and why one cannot be built) and a
// match's context shown as one line.
#include "search/context.h"
#include "search/pattern.h"
#include "text/hex.h"

#include <gtest/gtest.h>

using namespace pakscope::search;

namespace {

// "LABEL=HEX" per form, "!" marking positions kept exact, or "error: REASON".
std::string described(const BuiltPattern& b) {
    // The error is read only when no pattern came back, so a reason set beside a built pattern
    // would go unseen here.
    if (!b.pattern) return "error: " + std::string(DescribePatternError(b.error));
    std::string out;
    for (const PatternForm& f : b.pattern->forms) {
        // Forms are joined by one space in the order the pattern holds them, so "gbk=d6d0
        // utf8=e4b8ad" also fixes that the GBK form comes first.
        out += (out.empty() ? "" : " ") + std::string(FormLabel(f.form)) + "=" +
               pakscope::text::ToHex(f.bytes);
        // Positions count bytes from 0 within the form. 丄a in GBK is 81 41 61 and only its trail
        // byte 41 is marked, which gives "814161!1". An empty `exact` adds nothing.
        for (std::size_t k = 0; k < f.exact.size(); ++k)
            if (f.exact[k]) out += "!" + std::to_string(k);
    }
    return out;
}

}  // namespace

TEST(Pattern, TextAndHexForms) {
    struct Case {
        std::string input;
        // Chooses the builder. For hex input `encodings` has no effect, while `ignoreCase` is
        // handed on in both cases.
        bool hex;
        Encodings encodings;
        bool ignoreCase;
        std::string want;
    };
    // ASCII text has the same bytes in both encodings, so it gives one "ascii" form whatever is
    // asked. In hex input spaces may stand anywhere, even inside a byte: " 1 f8b0 8 " is read as
    // 1f 8b 08. A "0x" prefix is refused for its x, and blanks alone count as an empty pattern,
    // not as an odd number of digits.
    const Case cases[] = {
        {"abc", false, Encodings::Both, false, "ascii=616263"},
        {"abc", false, Encodings::Gbk, false, "ascii=616263"},
        {"abc", false, Encodings::Utf8, false, "ascii=616263"},
        {"中", false, Encodings::Both, false, "gbk=d6d0 utf8=e4b8ad"},
        {"中", false, Encodings::Gbk, false, "gbk=d6d0"},
        {"中", false, Encodings::Utf8, false, "utf8=e4b8ad"},
        // U+1F600 has no GBK form: with both, the UTF-8 form alone is looked for.
        {"a\xF0\x9F\x98\x80", false, Encodings::Both, false, "utf8=61f09f9880"},
        {"a\xF0\x9F\x98\x80", false, Encodings::Gbk, false,
         "error: the pattern has characters GBK cannot store"},
        {"", false, Encodings::Both, false, "error: the pattern is empty"},
        {"a\xFF", false, Encodings::Both, false, "error: the pattern is not valid UTF-8"},
        {"\xC0\xAF", false, Encodings::Utf8, false, "error: the pattern is not valid UTF-8"},
        // -i keeps the GBK trail bytes that are letters exact (丄 is 81 41).
        {"丄a", false, Encodings::Both, true, "gbk=814161!1 utf8=e4b88461"},
        {"中a", false, Encodings::Both, true, "gbk=d6d061 utf8=e4b8ad61"},
        {"1F 8B 08", true, Encodings::Both, false, "hex=1f8b08"},
        {"1f8b08", true, Encodings::Both, false, "hex=1f8b08"},
        {" 1 f8b0 8 ", true, Encodings::Both, false, "hex=1f8b08"},
        {"1F8", true, Encodings::Both, false, "error: the hex pattern has an odd number of digits"},
        {"1G", true, Encodings::Both, false,
         "error: the hex pattern has a character that is not a hex digit"},
        {"0x1F", true, Encodings::Both, false,
         "error: the hex pattern has a character that is not a hex digit"},
        {"  ", true, Encodings::Both, false, "error: the pattern is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const BuiltPattern b = c.hex ? HexPattern(c.input, c.ignoreCase)
                                     : TextPattern(c.input, c.encodings, c.ignoreCase);
        EXPECT_EQ(described(b), c.want);
    }
    EXPECT_EQ(EncodingsNamed("utf8"), Encodings::Utf8);
    // Names are compared with their case, so an unknown spelling gives no value instead of a
    // default.
    EXPECT_EQ(EncodingsNamed("UTF8"), std::nullopt);
}

TEST(Context, ShownAsOneSafeLine) {
    struct Case {
        const char* what;
        Form form;
        std::string context;
        // Both count bytes of `context`, not characters: in the first case 3 and 2 pick out C3 A9,
        // the two bytes of é.
        std::size_t before, length;
        bool clippedBefore, clippedAfter;
        // The expected texts. The underscore only keeps the first one apart from the byte count
        // `before`.
        std::string before_, match, after;
    };
    // Whether a broken character is dropped or escaped hangs on the clipped flags. With both set,
    // B8 AD at the start and E4 B8 at the end vanish and "x", "ab", "y" remain; the last case ends
    // in the same E4 B8 without the flag and shows them as \xE4\xB8.
    const Case cases[] = {
        {"UTF-8 with a tab", Form::Utf8, "caf\xC3\xA9\tbar", 3, 2, false, false, "caf", "é",
         "\\x09bar"},
        {"UTF-8 bytes that do not decode, a C1 control", Form::Utf8,
         "a\xFF"
         "b\xC2\x85"
         "c\x1B",
         1, 1, false, false, "a", "\\xFF", "b\\xC2\\x85c\\x1B"},
        {"line breaks in a match", Form::Hex, "a\r\nb", 1, 2, false, false, "a", "\\x0D\\x0A", "b"},
        {"GBK", Form::Gbk, "\xC7\xB0\xD6\xD0\xBA\xF3\x7F", 2, 2, false, false, "前", "中",
         "后\\x7F"},
        {"ascii and hex read as GBK", Form::Hex,
         "\xD6\xD0"
         "ab",
         2, 1, false, false, "中", "a", "b"},
        // Sides cut at their size lose the piece of a character they start or end with.
        {"UTF-8 cut inside characters", Form::Utf8,
         "\xB8\xAD"
         "x"
         "ab"
         "y\xE4\xB8",
         3, 2, true, true, "x", "ab", "y"},
        {"GBK cut after a lead byte", Form::Ascii,
         "ab"
         "c\xD6\xD0\xD6",
         0, 2, false, true, "", "ab", "c中"},
        {"not cut: an incomplete end is shown", Form::Utf8, "ab\xE4\xB8", 0, 2, false, false, "",
         "ab", "\\xE4\\xB8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled by hand and not by a scan, so that flags and bytes can be paired freely, such as
        // an incomplete last character on a side that is not clipped.
        Match m;
        m.form = c.form;
        m.context.assign(c.context.begin(), c.context.end());
        m.before = c.before;
        m.length = c.length;
        m.clippedBefore = c.clippedBefore;
        m.clippedAfter = c.clippedAfter;
        const ContextText t = ShowContext(m);
        EXPECT_EQ(t.before, c.before_);
        EXPECT_EQ(t.match, c.match);
        EXPECT_EQ(t.after, c.after);
        // The line is the three parts run together, with no mark where the match begins or where a
        // side was clipped.
        EXPECT_EQ(ContextLine(m), c.before_ + c.match + c.after);
    }
}
