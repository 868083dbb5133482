#pragma once
// What a search looks for: the byte forms of one pattern. A text typed as UTF-8 is looked for
// as its GBK bytes, its UTF-8 bytes or both; hex digits give the bytes themselves. Examples:
//
//   text "abc", both      one form  "ascii" 61 62 63        (GBK and UTF-8 bytes are the same)
//   text "中", both       two forms "gbk"   D6 D0,  "utf8" E4 B8 AD
//   hex "1F 8B 08"        one form  "hex"   1F 8B 08         ("1f8b08" is the same)
//
// Ignoring case folds the ASCII letters A-Z / a-z only; inside GBK characters a trail byte
// that happens to be a letter still has to match exactly.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pakscope::search {

// Which byte forms of a text are looked for.
enum class Encodings { Gbk, Utf8, Both };

// The form a match was found in.
enum class Form {
    Gbk,
    Utf8,
    Ascii,  // a text whose GBK and UTF-8 bytes are the same: looked for once
    Hex,
};

// "gbk", "utf8", "ascii", "hex": how the CLI and the window label a match.
[[nodiscard]] std::string_view FormLabel(Form form);

// "gbk", "utf8", "both" (what the command line takes); nullopt for anything else.
[[nodiscard]] std::optional<Encodings> EncodingsNamed(std::string_view name);

struct PatternForm {
    Form form = Form::Hex;
    std::vector<std::uint8_t> bytes;  // as given (not folded)
    // With ignoreCase: the positions whose byte must match exactly although it is a letter
    // (GBK trail bytes). Empty when every letter may differ in case.
    std::vector<bool> exact;
};

// One or two byte forms, never empty, none of them empty.
struct Pattern {
    std::vector<PatternForm> forms;
    bool ignoreCase = false;

    [[nodiscard]] std::size_t longest() const;
};

enum class PatternError {
    Empty,         // nothing to look for
    NotUtf8,       // the text is not valid UTF-8
    NotGbk,        // only GBK was asked and the text holds a character GBK cannot store
    NotHexDigit,   // a character that is neither a hex digit nor a space
    OddHexDigits,  // hex digits that do not pair up into bytes
};

// A few words on why a pattern could not be built, for messages.
[[nodiscard]] std::string_view DescribePatternError(PatternError error);

struct BuiltPattern {
    std::optional<Pattern> pattern;  // set when the pattern could be built
    PatternError error = PatternError::Empty;
};

// A text, looked for in the forms `encodings` asks for. With Both, a text GBK cannot hold is
// looked for as UTF-8 only.
[[nodiscard]] BuiltPattern TextPattern(std::string_view utf8, Encodings encodings, bool ignoreCase);

// Hex digits, two a byte, spaces anywhere: "1F 8B 08", "1f8b08".
[[nodiscard]] BuiltPattern HexPattern(std::string_view hex, bool ignoreCase);

// ASCII A-Z to a-z; every other byte as it is.
[[nodiscard]] constexpr std::uint8_t FoldCase(std::uint8_t b) {
    return std::uint8_t(b - 'A') < 26 ? std::uint8_t(b + ('a' - 'A')) : b;
}

}  // namespace pakscope::search
