/*
 * Checks that GBK and UTF-8 convert into each other, that bytes which do not decode turn into
 * visible escapes, and that cutting to a byte limit does not split a character.
 */
#include "text/gbk.h"

#include <gtest/gtest.h>

using namespace pakscope::text;

TEST(Gbk, ConvertsBothWays) {
    // "中文.bmp" in GBK
    const std::string gbk = "\xD6\xD0\xCE\xC4.bmp";
    EXPECT_EQ(GbkToUtf8(gbk), "中文.bmp");
    EXPECT_EQ(Utf8ToGbk("中文.bmp"), gbk);
    // Nine ASCII letters take one byte each and the five characters after them two each: 9 + 10 =
    // 19.
    EXPECT_EQ(Utf8ToGbk("Quillmere汉化制作！")->size(), 19u);
    EXPECT_EQ(GbkToUtf8("plain"), "plain");
}

TEST(Gbk, InvalidBytesShowAsEscapes) {
    EXPECT_EQ(GbkToUtf8("a\xFF" "b"), "a\\xFFb");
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
