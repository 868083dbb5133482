/*
 * Decodes bytes into runs of shown text, then hands the runs back as edited pieces and expects the
 * same bytes again. Bytes that do not decode, and control characters other than tabs and line
 * breaks, appear as \x escapes. Each piece carries a flag for such a run, since the text alone
 * cannot tell an escape from the same characters typed by hand. Line breaks are shown as LF, so
 * the kind found while decoding has to be passed to the encoder.
 */
#include "text/textcodec.h"

#include <gtest/gtest.h>

using namespace pakscope::text;

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The runs as the window would hand them back unedited.
std::vector<EditedPiece> piecesOf(const DecodedText& decoded) {
    std::vector<EditedPiece> pieces;
    for (const TextRun& run : decoded.runs)
        pieces.push_back({run.kind != TextRun::Kind::Text, run.utf8});
    return pieces;
}

struct DecodeCase {
    const char* what;
    std::string bytes;
    Encoding encoding;
    std::string shown;
    // Counts bytes, not sequences: the cut C3, the overlong C0 AF and the surrogate ED A0 80 make
    // 1 + 2 + 3 = 6.
    std::size_t invalid;
    // Also in bytes: the C1 control C2 9B is valid UTF-8, so it adds two here and none to invalid.
    std::size_t control;
    LineBreak lineBreak;
};

}  // namespace

TEST(TextCodec, DecodesAndWritesBackTheSameBytes) {
    const DecodeCase cases[] = {
        {"GBK, CR LF, a bad byte, ESC", "\xC4\xE3\xBA\xC3\r\nA\xFF\x1B", Encoding::Gbk,
         "你好\nA\\xFF\\x1B", 1, 1, LineBreak::CrLf},
        {"GBK with a 0x5C trail byte", "\x95\x5C\\n", Encoding::Gbk, "昞\\n", 0, 0, LineBreak::Lf},
        {"GBK lead byte before a line break", "\xD6\n\xD6", Encoding::Gbk, "\\xD6\n\\xD6", 2, 0,
         LineBreak::Lf},
        {"GBK 0x80 is the euro sign", "\x80", Encoding::Gbk, "€", 0, 0, LineBreak::Lf},
        {"GBK unassigned pair", "\xA1\x40", Encoding::Gbk, "\\xA1@", 1, 0, LineBreak::Lf},
        {"UTF-8 text", "caf\xC3\xA9 \xE4\xB8\xAD\n", Encoding::Utf8, "café 中\n", 0, 0,
         LineBreak::Lf},
        {"UTF-8 cut, overlong, surrogate", "\xC3(\xC0\xAF\xED\xA0\x80", Encoding::Utf8,
         "\\xC3(\\xC0\\xAF\\xED\\xA0\\x80", 6, 0, LineBreak::Lf},
        {"UTF-8 C1 control (CSI)",
         "a\xC2\x9B"
         "2Jb",
         Encoding::Utf8, "a\\xC2\\x9B2Jb", 0, 2, LineBreak::Lf},
        {"Latin-1 with a C1 control", "caf\xE9\x85", Encoding::Latin1, "café\\x85", 0, 1,
         LineBreak::Lf},
        {"a NUL and a DEL", std::string("a\0b\x7F", 4), Encoding::Gbk, "a\\x00b\\x7F", 0, 2,
         LineBreak::Lf},
        {"CR alone ends lines", "a\rb\rc", Encoding::Latin1, "a\nb\nc", 0, 0, LineBreak::Cr},
        {"tab stays a tab", "a\tb", Encoding::Utf8, "a\tb", 0, 0, LineBreak::Lf},
        {"nothing", "", Encoding::Gbk, "", 0, 0, LineBreak::Lf},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = DecodeText(bytesOf(c.bytes), c.encoding);
        bool all = false;
        EXPECT_EQ(ShowAsUtf8(bytesOf(c.bytes), c.encoding, &all), c.shown);
        // Control characters do not clear the flag, although they are shown as escapes too.
        EXPECT_EQ(all, c.invalid == 0);
        EXPECT_EQ(decoded.invalidBytes, c.invalid);
        EXPECT_EQ(decoded.controlBytes, c.control);
        EXPECT_EQ(decoded.lineBreak, c.lineBreak);
        // The runs must cover the input in order with no gap or overlap, otherwise bytes would be
        // lost or doubled on the way back.
        std::size_t next = 0;
        for (const TextRun& run : decoded.runs) {
            EXPECT_EQ(run.offset, next);
            next += run.length;
        }
        EXPECT_EQ(next, c.bytes.size());
        const EncodedText back = EncodeText(piecesOf(decoded), c.encoding, decoded.lineBreak);
        ASSERT_FALSE(back.failure);
        EXPECT_EQ(std::string(back.bytes.begin(), back.bytes.end()), c.bytes);
    }
}

TEST(TextCodec, WritingRefusesWhatTheEncodingCannotHold) {
    const std::vector<EditedPiece> emoji = {{false, "ab\n中"}, {true, "\\xFF"}, {false, "x😀y"}};
    const EncodedText gbk = EncodeText(emoji, Encoding::Gbk, LineBreak::Lf);
    ASSERT_TRUE(gbk.failure);
    EXPECT_EQ(gbk.failure->character, U'😀');
    EXPECT_EQ(gbk.failure->line, 2u);
    EXPECT_EQ(gbk.failure->column, 7u);  // 中, the four characters of \xFF, x
    EXPECT_TRUE(gbk.bytes.empty());

    // The first character that does not fit is the one told: Latin-1 already stops at 中, ahead of
    // the emoji.
    const EncodedText latin = EncodeText(emoji, Encoding::Latin1, LineBreak::Lf);
    ASSERT_TRUE(latin.failure);
    EXPECT_EQ(latin.failure->character, U'中');
    EXPECT_EQ(latin.failure->column, 1u);

    // Both characters have a UTF-8 form, and the \xFF escape is no failure either.
    EXPECT_FALSE(EncodeText(emoji, Encoding::Utf8, LineBreak::Lf).failure);
}

TEST(TextCodec, EscapesGoBackToBytesOnlyWhereTheyWereShown) {
    // Typed into an escape run, text stays text; a "\x41" typed as text stays four characters.
    const std::vector<EditedPiece> pieces = {{true, "\\xFFa中\\x4"}, {false, "\\x41\n"}};
    const EncodedText out = EncodeText(pieces, Encoding::Gbk, LineBreak::CrLf);
    ASSERT_FALSE(out.failure);
    // The expected literal is split after \xFF because the a that follows is a hexadecimal digit
    // and would join the escape.
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), "\xFF"
                                                               "a\xD6\xD0\\x4\\x41\r\n");
}

TEST(TextCodec, EncodingNames) {
    for (const Encoding e : {Encoding::Gbk, Encoding::Utf8, Encoding::Latin1})
        EXPECT_EQ(EncodingNamed(EncodingName(e)), e);
    // Names have to match exactly, and an unknown one gives an empty result, not a default
    // encoding.
    EXPECT_FALSE(EncodingNamed("UTF-8"));
}
