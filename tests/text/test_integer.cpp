/*
 * Runs ParseInteger over tables of accepted and refused texts, and checks the message that quotes
 * a refused one. A refused text gives std::nullopt, so it cannot be mistaken for a parsed 0.
 */
#include "text/integer.h"

#include <gtest/gtest.h>

using pakscope::text::NotValidIntegerMessage;
using pakscope::text::ParseInteger;

TEST(ParseInteger, AcceptsDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // A minus sign applies after the hexadecimal word is read as signed: $FFFFFFFF is -1, so
    // -$FFFFFFFF is 1. Leading zeros do not count towards the eight digits.
    const Case cases[] = {
        {"16", 16},
        {" 16", 16},
        {"   7", 7},
        {"-5", -5},
        {"+5", 5},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"$1F", 31},
        {"$1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {" -0x10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"-$80000000", -2147483647 - 1},
        {"00000000000000000016", 16},
        // Hexadecimal up to eight digits is a 32-bit word, read as signed.
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$ffffffff", -1},
        {"0xFFFFFFFE", -2},
        {"$000000000FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},
        {"-$1", -1},
        {"$FFFF0000", -65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(ParseInteger, RejectsEverythingElse) {
    // Only leading spaces are skipped, not tabs or trailing spaces. Decimal has no wrapped
    // reading: 4294967295 is refused although $FFFFFFFF, the same 32 bits, gives -1.
    const char* const cases[] = {
        "abc",
        "",
        " ",
        "16 ",
        "1 6",
        "-",
        "+",
        "$",
        "0x",
        "- 5",
        "--5",
        "+-5",
        "12a",
        "$G",
        "0x1G",
        "1.5",
        "2147483648",
        "-2147483649",
        "$100000000",
        "-$100000000",
        "0x1FFFFFFFF",
        "4294967295",
        "99999999999999999999",
        "$FFFFFFFFFFFFFFFFFFFF",
        "\t16",
        "16\n",
        "１６",
    };
    for (const char* c : cases)
        EXPECT_EQ(ParseInteger(c), std::nullopt) << c;
    // The literal is split because \06 would be one octal escape. The explicit length keeps the
    // view from ending at the NUL, where it would read as a valid 1.
    EXPECT_EQ(ParseInteger(std::string_view("1\0"
                                            "6",
                                            3)),
              std::nullopt);
}

TEST(ParseInteger, ErrorMessageQuotesTheText) {
    EXPECT_EQ(NotValidIntegerMessage("abc"), "'abc' is not a valid integer value");
    EXPECT_EQ(NotValidIntegerMessage(""), "'' is not a valid integer value");
    EXPECT_EQ(NotValidIntegerMessage("宽 "), "'宽 ' is not a valid integer value");
}
