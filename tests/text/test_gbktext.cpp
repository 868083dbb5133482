// Which entry bytes are GBK text, and their UTF-8 form going back to the same bytes.
#include "text/gbktext.h"

#include <gtest/gtest.h>

#include <string>

using namespace pakscope::text;

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(GbkText, TextIsWhatDecodesWithoutControlsAndComesBackWhole) {
    struct Case {
        const char* what;
        // A std::string, not a C string, so that the NUL case keeps all three of its bytes.
        std::string bytes;
        const char* utf8;  // nullptr: not text
    };
    const Case cases[] = {
        {"Chinese, every kind of line break kept", "\xC4\xE3\xBA\xC3\r\n\xCA\xC0\r\xBD\xE7\n\t!",
         "你好\r\n世\r界\n\t!"},
        {"ASCII only", "plain words\n", "plain words\n"},
        {"a 0x5C trail byte and a literal \\xFF", "\x95\x5C\\xFF", "昞\\xFF"},
        {"0x80 is the euro sign", "\x80", "€"},
        {"empty", "", nullptr},
        {"a byte that does not decode", "ok\xFF", nullptr},
        {"an unassigned pair", "\xA1\x40", nullptr},
        {"a lead byte at the end", "\xC4\xE3\xBA", nullptr},
        {"a NUL", std::string("a\0b", 3), nullptr},
        {"ESC", "a\x1B[2Jb", nullptr},
        {"DEL", "a\x7F", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto utf8 = GbkTextAsUtf8(bytesOf(c.bytes));
        // A mismatch ends the whole test here, so below this line a value in utf8 means that
        // c.utf8 is not null and can be compared.
        ASSERT_EQ(utf8.has_value(), c.utf8 != nullptr);
        if (!utf8) continue;
        EXPECT_EQ(*utf8, c.utf8);
        // Line breaks must return as they stood: the first case mixes CR LF, a lone CR and a lone
        // LF, so writing one kind throughout would fail it.
        const GbkFromText back = Utf8TextToGbk(bytesOf(*utf8));
        EXPECT_FALSE(back.failure);
        EXPECT_EQ(std::string(back.bytes.begin(), back.bytes.end()), c.bytes);
    }
}

TEST(GbkText, TextGbkCannotHoldIsToldWithItsPlace) {
    struct Case {
        const char* what;
        std::string utf8;
        char32_t character;
        std::size_t line, column;
        bool notUtf8;
    };
    // Places count from 1, in characters and not in bytes: 好 takes three UTF-8 bytes but one
    // column, so the bad byte after it is at column 2. A tab is one column too, and CR LF is one
    // line break. Bytes that are not UTF-8 are told as U+FFFD.
    const Case cases[] = {
        {"an emoji after CR LF lines", "第一行\r\n第二行\r\nab😀", U'\U0001F600', 3, 3, false},
        {"a character GBK lacks after a tab", "\t\xE0\xB8\x81", U'\u0E01', 1, 2, false},
        {"bytes that are not UTF-8", "好\n好\xFF", U'\uFFFD', 2, 2, true},
        {"a cut sequence at the end", "x\xE4\xB8", U'\uFFFD', 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GbkFromText back = Utf8TextToGbk(bytesOf(c.utf8));
        ASSERT_TRUE(back.failure);
        EXPECT_TRUE(back.bytes.empty());
        EXPECT_EQ(back.failure->character, c.character);
        EXPECT_EQ(back.failure->line, c.line);
        EXPECT_EQ(back.failure->column, c.column);
        EXPECT_EQ(back.notUtf8, c.notUtf8);
    }
}
