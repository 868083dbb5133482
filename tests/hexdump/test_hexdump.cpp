/*
 * Checks the text form of a hex dump: the fixed columns of a line, its address, its character
 * column and the output in large chunks. HexDump, which hands over one line at a time, is pinned
 * to literal lines first. Its output then serves as the yardstick for HexDumpText, which must give
 * the same lines, each ended by a newline. BuildLine is held to the same character rules. The data
 * sizes are picked so that both full lines and short last lines are covered.
 */
#include "hexdump/hexdump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pakscope::hexdump;

namespace {
// Copies each line into a string of its own, so the tests can compare lines after HexDump has
// returned.
std::vector<std::string> dump(const std::vector<std::uint8_t>& data, std::uint32_t start = 0,
                              CharColumn column = CharColumn::ControlsAsDots) {
    std::vector<std::string> lines;
    HexDump(
        data, start, [&](std::string_view l) { lines.emplace_back(l); }, column);
    return lines;
}
std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}
}  // namespace

TEST(HexDump, TheTwoReferenceLines) {
    auto data = bytes("ABCDEFGHIJKLMNOP");
    data.insert(data.end(), {0x00, 0x1F, 0x7A});
    const auto lines = dump(data);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "$00000000 - 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    EXPECT_EQ(lines[1], "$00000010 - 00 1F 7A   -           -           -             ..z");
    // A short line is padded through its hex part, dashes included, so its characters still start
    // at column 61: 61 + 3 = 64.
    EXPECT_EQ(lines[1].size(), 64u);
}

TEST(HexDump, LineCountsAndLengths) {
    struct Case {
        std::size_t n;
        std::vector<std::size_t> lengths;
    };
    // The hex part is always 61 characters wide, so a line's length is 61 plus its byte count: 62
    // for one byte, 77 for sixteen. No data gives no line at all.
    for (const Case& c :
         std::vector<Case>{{0, {}}, {1, {62}}, {16, {77}}, {17, {77, 62}}, {32, {77, 77}}}) {
        const auto lines = dump(std::vector<std::uint8_t>(c.n, 0x41));
        std::vector<std::size_t> lengths;
        for (const auto& l : lines)
            lengths.push_back(l.size());
        EXPECT_EQ(lengths, c.lengths) << c.n;
    }
    const auto one = dump({0xAB});
    // Byte i of a line stands at column 12 + 3 * i, and the dashes after the 4th, 8th and 12th
    // byte stand at 23, 35 and 47 even when those bytes are missing.
    EXPECT_EQ(one[0].substr(12, 2), "AB");
    EXPECT_EQ(one[0][23], '-');
    EXPECT_EQ(one[0][35], '-');
    EXPECT_EQ(one[0][47], '-');
}

TEST(HexDump, CharacterColumnAndAddresses) {
    // In the default column only values below 0x20 become dots; 0x7F and above pass through
    // unchanged.
    const auto line = dump({0x00, 0x1F, 0x20, 0x7F, 0xFF, 0x80})[0];
    EXPECT_EQ(line.substr(61), std::string(".. \x7F\xFF\x80"));
    EXPECT_EQ(line.substr(12, 18), "00 1F 20 7F-FF 80 ");

    const auto lines = dump(std::vector<std::uint8_t>(4096 * 16, 0));
    EXPECT_EQ(lines[4095].substr(0, 9), "$0000FFF0");
    EXPECT_EQ(dump({1}, 0xFFFFFFF0)[0].substr(0, 9), "$FFFFFFF0");
}

TEST(HexDump, EachCharacterColumnRuleOverEveryByteValue) {
    // Every byte value once, on full lines and on a short last line (the two paths).
    std::vector<std::uint8_t> all(256 + 5);
    // The cast wraps after 255, so the last five bytes are 0 to 4 again, on the short line.
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = std::uint8_t(i);
    struct Case {
        CharColumn column;
        char (*expected)(std::uint8_t);
    };
    const Case cases[] = {
        {CharColumn::ControlsAsDots, [](std::uint8_t b) { return b < 0x20 ? '.' : char(b); }},
        {CharColumn::AsciiOnly,
         [](std::uint8_t b) { return b >= 0x20 && b <= 0x7E ? char(b) : '.'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.column));
        std::string column;
        for (const std::string& line : dump(all, 0, c.column))
            column += line.substr(kHexColumns);
        std::string expected;
        for (const std::uint8_t b : all)
            expected += c.expected(b);
        EXPECT_EQ(column, expected);
        // The text writer and the one-line builder follow the same rule.
        std::string text;
        ASSERT_TRUE(HexDumpText(
            all, 0,
            [&](std::string_view chunk) {
                text += chunk;
                return true;
            },
            c.column));
        std::string lines;
        for (const std::string& line : dump(all, 0, c.column))
            lines += line + "\n";
        EXPECT_EQ(text, lines);
        char one[kMaxLineChars];
        // The slice covers 0x7A to 0x7F and so crosses the upper edge of AsciiOnly, where 0x7E is
        // shown and 0x7F is a dot. BuildLine's result is used as the length of the text in the
        // buffer.
        EXPECT_EQ(std::string(one, BuildLine(std::span(all).subspan(0x7A, 6), 0, one, c.column))
                      .substr(kHexColumns),
                  expected.substr(0x7A, 6));
    }
}

TEST(HexDump, TextChunksHoldTheSameLines) {
    std::vector<std::uint8_t> data(200000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 7);
    std::string expected;
    for (const auto& l : dump(data, 0x1000))
        expected += l + "\n";
    std::string text;
    int chunks = 0;
    EXPECT_TRUE(HexDumpText(data, 0x1000, [&](std::string_view c) {
        text += c;
        ++chunks;
        return true;
    }));
    // Guards the test itself: with a single chunk, the joins between chunks would go unchecked.
    EXPECT_GT(chunks, 1);
    EXPECT_EQ(text, expected);
    // A writer that returns false must make the whole call return false.
    EXPECT_FALSE(HexDumpText(data, 0, [](std::string_view) { return false; }));
}

TEST(HexDump, TextMatchesLinesForEveryLastLineLength) {
    // Full lines take a faster path than the short last line: both must agree with HexDump.
    for (std::size_t n : {1u, 15u, 16u, 17u, 31u, 2048u * 16u + 5u, 2048u * 16u + 16u}) {
        std::vector<std::uint8_t> data(n);
        for (std::size_t i = 0; i < n; ++i)
            data[i] = std::uint8_t(i * 13 + 5);
        // From 0xFFFFFF00 only 16 lines fit below the 32-bit limit, so the two long sizes run past
        // it, and both outputs must print the same addresses there.
        std::string expected;
        for (const auto& l : dump(data, 0xFFFFFF00))
            expected += l + "\n";
        std::string text;
        EXPECT_TRUE(HexDumpText(data, 0xFFFFFF00, [&](std::string_view c) {
            text += c;
            return true;
        }));
        EXPECT_EQ(text, expected) << n;
    }
}
