#pragma once
// Entry bytes read and written as text in one of three encodings. Decoding cuts the bytes into
// runs: characters, control bytes and bytes that do not decode. The last two are shown as
// "\xNN" so nothing is hidden and nothing can move the cursor of a terminal or forge a line;
// they keep their bytes when the text is written back. Line breaks (CR LF, LF, CR) come out as
// "\n"; writing back puts the entry's own break where the text has "\n". Example (GBK):
//
//   bytes  C4 E3 BA C3 0D 0A 41 FF 1B
//   runs   Text "你好\nA" (bytes 0-6), Invalid "\xFF" (byte 7), Control "\x1B" (byte 8)

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::text {

enum class Encoding { Gbk, Utf8, Latin1 };

// "gbk", "utf8", "latin1" (what the command line and the settings take), and back.
[[nodiscard]] std::optional<Encoding> EncodingNamed(std::string_view name);
[[nodiscard]] std::string_view EncodingName(Encoding encoding);

struct TextRun {
    enum class Kind {
        Text,     // characters, line breaks as "\n"
        Control,  // control bytes other than tab and line breaks (and NUL), one "\xNN" each
        Invalid,  // bytes that do not decode in the encoding, one "\xNN" each
    };
    Kind kind = Kind::Text;
    std::size_t offset = 0;  // of the run's first byte
    std::size_t length = 0;  // bytes the run stands for
    std::string utf8;        // what is shown
};

// The line break written back for "\n".
enum class LineBreak { Lf, CrLf, Cr };

struct DecodedText {
    std::vector<TextRun> runs;  // in byte order; neighbours never share a kind
    std::size_t invalidBytes = 0;
    std::size_t controlBytes = 0;
    LineBreak lineBreak = LineBreak::Lf;  // the break the bytes use most (LF when none)
};

[[nodiscard]] DecodedText DecodeText(std::span<const std::uint8_t> bytes, Encoding encoding);

// The runs joined into one UTF-8 text; `allDecoded` (when given) says whether no byte was
// Invalid.
[[nodiscard]] std::string ShowAsUtf8(std::span<const std::uint8_t> bytes, Encoding encoding,
                                     bool* allDecoded = nullptr);

// A piece of edited text: plain characters, or text shown as escapes ("\xNN" runs), whose
// escapes go back to their bytes; anything else typed inside an escape piece is text.
struct EditedPiece {
    bool escapes = false;
    std::string utf8;
};

// Why the text could not be written in the encoding: the first character it cannot hold,
// and where it stands (1-based line and column, counted in characters over all pieces).
struct Unencodable {
    char32_t character = 0;
    std::size_t line = 1;
    std::size_t column = 1;
};

struct EncodedText {
    std::vector<std::uint8_t> bytes;
    std::optional<Unencodable> failure;  // set: bytes are empty and nothing is to be written
};

[[nodiscard]] EncodedText EncodeText(std::span<const EditedPiece> pieces, Encoding encoding,
                                     LineBreak lineBreak);

}  // namespace pakscope::text
