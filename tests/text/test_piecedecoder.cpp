// Text decoded piece by piece gives exactly what the whole decodes to, wherever the pieces end:
// inside a GBK character, a UTF-8 sequence or a CR LF.
#include "text/piecedecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pakscope::text;

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Decoded {
    std::string text;
    std::uint64_t invalid = 0;
    std::uint64_t decoded = 0;
    bool cut = false;
};

// Decodes `bytes` handed over in pieces that end at `cuts` (ascending offsets).
Decoded inPieces(std::string_view bytes, Encoding encoding, const std::vector<std::size_t>& cuts,
                 std::size_t mostHeld = 1 << 20) {
    PieceDecoder decoder(encoding, mostHeld);
    Decoded out;
    const PieceDecoder::Sink sink = [&](std::string_view t) {
        out.text += t;
        return true;
    };
    std::size_t from = 0;
    bool goOn = true;
    for (std::size_t cut : cuts) {
        goOn = decoder.take(bytesOf(bytes.substr(from, cut - from)), sink);
        from = cut;
        if (!goOn) break;
    }
    if (goOn) goOn = decoder.take(bytesOf(bytes.substr(from)), sink) && decoder.finish(sink);
    out.invalid = decoder.invalidBytes();
    out.decoded = decoder.decodedBytes();
    out.cut = decoder.cut();
    return out;
}

}  // namespace

TEST(PieceDecoder, EveryWayOfCuttingGivesWhatTheWholeGives) {
    struct Case {
        const char* what;
        std::string bytes;
        Encoding encoding;
    };
    const Case cases[] = {
        {"GBK with CR LF, CR, a bad byte, ESC, a 0x5C trail",
         "\xC4\xE3\xBA\xC3\r\n\xCA\xC0\r\xBD\xE7 A\xFF\x1B[m\x95\x5C 12\xD6\xD0\r\n",
         Encoding::Gbk},
        {"GBK lead bytes before letters and digits",
         "\xD6"
         "A\xD6"
         "1\xA1\x40\xD6\xD0z",
         Encoding::Gbk},
        {"UTF-8 with a cut and a bad sequence",
         "caf\xC3\xA9 \xE4\xB8\xAD\r\n\xF0\x9F\x98\x80\xE4\xB8 x\xF0\x9F\x80\x80\xC3",
         Encoding::Utf8},
        {"Latin-1 with C1 controls", "caf\xE9\x85\r\nna\xEFve\r", Encoding::Latin1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool all = false;
        const std::string whole = ShowAsUtf8(bytesOf(c.bytes), c.encoding, &all);
        const std::uint64_t invalid = DecodeText(bytesOf(c.bytes), c.encoding).invalidBytes;
        EXPECT_EQ(all, invalid == 0);
        const std::size_t n = c.bytes.size();
        // Every one and every two cuts, one byte pieces, and no cut at all.
        std::vector<std::vector<std::size_t>> ways = {{}};
        std::vector<std::size_t> bytewise;
        for (std::size_t i = 0; i <= n; ++i) {
            bytewise.push_back(i);
            for (std::size_t j = i; j <= n; ++j)
                ways.push_back({i, j});
        }
        ways.push_back(bytewise);
        for (const auto& cuts : ways) {
            const Decoded d = inPieces(c.bytes, c.encoding, cuts);
            ASSERT_EQ(d.text, whole) << "cuts " << (cuts.empty() ? n : cuts[0]) << ", "
                                     << (cuts.size() > 1 ? cuts[1] : n);
            EXPECT_EQ(d.invalid, invalid);
            EXPECT_EQ(d.decoded, n);
            EXPECT_FALSE(d.cut);
        }
    }
}

TEST(PieceDecoder, MixedBytesInRandomPiecesGiveWhatTheWholeGives) {
    // Bytes drawn from leads, trails, UTF-8 parts, ASCII, CR, LF and controls, cut at random
    // (a fixed seed: the same cases every run).
    const std::uint8_t alphabet[] = {0x0D, 0x0A, 0x0D, 0x41, 0x40, 0x7E, 0x7F, 0x1B, 0x00,
                                     0x20, 0x5C, 0x80, 0x81, 0xA1, 0xD6, 0xD0, 0xE4, 0xB8,
                                     0xAD, 0xF0, 0x9F, 0x98, 0xC3, 0xA9, 0xFE, 0xFF};
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int round = 0; round < 300; ++round) {
        std::string bytes(next(64), '\0');
        for (char& b : bytes)
            b = char(alphabet[next(sizeof alphabet)]);
        std::vector<std::size_t> cuts;
        for (std::size_t at = next(8); at < bytes.size(); at += 1 + next(8))
            cuts.push_back(at);
        for (const Encoding encoding : {Encoding::Gbk, Encoding::Utf8, Encoding::Latin1}) {
            const Decoded d = inPieces(bytes, encoding, cuts);
            ASSERT_EQ(d.text, ShowAsUtf8(bytesOf(bytes), encoding)) << "round " << round;
            EXPECT_EQ(d.invalid, DecodeText(bytesOf(bytes), encoding).invalidBytes);
        }
    }
}

TEST(PieceDecoder, HoldsOnlyUpToItsBoundWhenNoStretchEnds) {
    // 40 Chinese characters and no byte below 0x40: nothing can be decoded before the end.
    std::string chinese;
    for (int i = 0; i < 40; ++i)
        chinese += "\xD6\xD0";
    Decoded d = inPieces(chinese, Encoding::Gbk, {10, 20, 30, 40, 50, 60, 70}, 80);
    EXPECT_FALSE(d.cut);
    EXPECT_EQ(d.text, ShowAsUtf8(bytesOf(chinese), Encoding::Gbk));
    // Held past the bound: the held bytes are told and the run stops there.
    d = inPieces(chinese + "\n", Encoding::Gbk, {30, 60, 70}, 50);
    EXPECT_TRUE(d.cut);
    EXPECT_EQ(d.decoded, 60u);
    EXPECT_EQ(d.text, ShowAsUtf8(bytesOf(chinese.substr(0, 60)), Encoding::Gbk));
    // A line break in time keeps the held bytes under the bound.
    std::string lines;
    for (int i = 0; i < 10; ++i)
        lines += chinese.substr(0, 40) + "\r\n";
    d = inPieces(lines, Encoding::Gbk,
                 {25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400}, 64);
    EXPECT_FALSE(d.cut);
    EXPECT_EQ(d.text, ShowAsUtf8(bytesOf(lines), Encoding::Gbk));
}

TEST(PieceDecoder, ASinkThatSaysStopStopsTheRun) {
    PieceDecoder decoder(Encoding::Gbk, 1 << 20);
    int calls = 0;
    const PieceDecoder::Sink stop = [&](std::string_view) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(decoder.take(bytesOf("line\n"), stop));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(decoder.cut());
}
