#include "text/filename.h"
#include "text/gbk.h"
#include "text/hex.h"

#include <gtest/gtest.h>

using namespace pakscope::text;

TEST(Gbk, ConvertsBothWays) {
    // "中文.bmp" in GBK
    const std::string gbk = "\xD6\xD0\xCE\xC4.bmp";
    EXPECT_EQ(GbkToUtf8(gbk), "中文.bmp");
    EXPECT_EQ(Utf8ToGbk("中文.bmp"), gbk);
    EXPECT_EQ(Utf8ToGbk("Quillmere汉化制作！")->size(), 19u);
    EXPECT_EQ(GbkToUtf8("plain"), "plain");
}

TEST(Gbk, InvalidBytesShowAsEscapes) {
    EXPECT_EQ(GbkToUtf8("a\xFF"
                        "b"),
              "a\\xFFb");
    EXPECT_EQ(GbkToUtf8("x\xD6"), "x\\xD6");  // a lead byte at the very end
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xFF\xCE\xC4"), "中\\xFF文");
    EXPECT_FALSE(Utf8ToGbk("\xF0\x9F\x98\x80").has_value());  // no GBK form
    EXPECT_FALSE(Utf8ToGbk("\xC3").has_value());              // broken UTF-8
}

TEST(Gbk, CutsOnlyBetweenCharacters) {
    const std::string gbk = "ab\xD6\xD0\xCE\xC4";
    EXPECT_EQ(CutGbk(gbk, 3), "ab");
    EXPECT_EQ(CutGbk(gbk, 4), "ab\xD6\xD0");
    EXPECT_EQ(CutGbk(gbk, 100), gbk);
    EXPECT_EQ(CutGbk("", 5), "");
}

TEST(Gbk, TheCharacterWalkPairsOnlyLeadAndTrailBytes) {
    struct Case {
        std::string_view gbk;
        std::size_t at;
        std::size_t width;
    };
    const Case cases[] = {
        {"\xD6\xD0", 0, 2},                   // 中
        {"\x81\x40", 0, 2},                   // lowest trail byte
        {"\xFE\xFE", 0, 2},                   // highest lead and trail
        {"\x81\x80", 0, 2},                   // 0x80 is a trail byte
        {"\x81\x7F", 0, 1},                   // 0x7F never is
        {"\x81\x3F", 0, 1},                   // below the trail range
        {"\x81\xFF", 0, 1},                   // above it
        {"\x80\x40", 0, 1},                   // 0x80 leads nothing
        {"\xFF\x40", 0, 1}, {"a\xD6", 1, 1},  // a lead byte at the very end
        {"\xD6\x5C", 0, 2},                   // a trail byte that reads as '\' alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkCharWidth(c.gbk, c.at), c.width) << testing::PrintToString(std::string(c.gbk));
    // The cut goes by the same walk: a lead byte that pairs with nothing stands alone.
    EXPECT_EQ(CutGbk("\x81\x30z", 1), "\x81");
    EXPECT_EQ(CutGbk("a\xD6\x5C", 2), "a");
}

TEST(FileName, PlainFileNames) {
    for (const char* ok : {"a", "logo.bmp", "..a", "a..b", "中文", "-x", "C"})
        EXPECT_TRUE(IsPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "/etc", "a\\b", "C:x", "z:", "../x"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

// The full table of names is in the extraction tests (EntryFileName); here the walk's edges.
TEST(FileName, GbkNamesAreTestedCharacterByCharacter) {
    EXPECT_EQ(GbkFileName("\xD5\x5C.bmp"), GbkToUtf8("\xD5\x5C.bmp"));
    // A lead byte that pairs with nothing leaves the byte after it a character of its own.
    EXPECT_EQ(GbkFileName("\x81/x"), std::nullopt);
    EXPECT_EQ(GbkFileName("\x81\x7F\\"), std::nullopt);
    EXPECT_EQ(GbkFileName("a\xD6"), "a\\xD6");  // a lead byte at the very end stands alone
}

TEST(Hex, UpperCaseWithLeadingZeros) {
    struct Case {
        std::uint32_t value;
        std::size_t digits;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "0"},
        {0, 6, "000000"},
        {0xF0, 6, "0000F0"},
        {0xABCDEF, 6, "ABCDEF"},
        {0x12345678, 6, "12345678"},
        {0xFFFFFFFF, 8, "FFFFFFFF"},
        {0x1A, 2, "1A"},
        {0x1A, 4, "001A"},
        {0x1A, 0, "1A"},
        {5, 20, "00000005"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexText(c.value, c.digits), c.text) << c.text;
    std::string out = "a";
    AppendByteEscape(out, 0x0A);
    AppendByteEscape(out, 0xFF);
    EXPECT_EQ(out, "a\\x0A\\xFF");
}
