/*
 * Builds the byte forms the scanner looks for, from typed text or hex digits. Text is checked as
 * UTF-8, converted to GBK and kept as one or two forms; hex digits lose their blanks and pair up
 * into a single form. Either builder returns a pattern or the first error it meets. Callers must
 * test whether the pattern is set, since the error field holds Empty even on success.
 */
#include "pattern.h"

#include "text/gbk.h"
#include "text/hex.h"
#include "text/textcodec.h"

#include <algorithm>

namespace pakscope::search {

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

BuiltPattern failed(PatternError error) {
    BuiltPattern b;
    b.error = error;
    return b;
}

BuiltPattern built(Pattern pattern) {
    BuiltPattern b;
    b.pattern = std::move(pattern);
    return b;
}

bool isLetter(std::uint8_t b) {
    // Setting bit 0x20 merges the cases and the unsigned wrap rejects lower bytes: 'Z' gives 25,
    // '@' gives 0xFF.
    return std::uint8_t((b | 0x20) - 'a') < 26;
}

// The GBK trail bytes that are letters: folding them would match another character.
std::vector<bool> gbkExactPositions(const std::vector<std::uint8_t>& gbk) {
    const std::string_view s(reinterpret_cast<const char*>(gbk.data()), gbk.size());
    std::vector<bool> exact(gbk.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t width = text::GbkCharWidth(s, i);
        if (width == 2 && isLetter(gbk[i + 1])) exact[i + 1] = any = true;
        i += width;
    }
    // An empty vector spares the scanner its exact check on each hit.
    if (!any) exact.clear();
    return exact;
}

}  // namespace

std::string_view FormLabel(Form form) {
    switch (form) {
    case Form::Gbk:
        return "gbk";
    case Form::Utf8:
        return "utf8";
    case Form::Ascii:
        return "ascii";
    case Form::Hex:
        return "hex";
    }
    return {};
}

std::optional<Encodings> EncodingsNamed(std::string_view name) {
    if (name == "gbk") return Encodings::Gbk;
    if (name == "utf8") return Encodings::Utf8;
    if (name == "both") return Encodings::Both;
    return std::nullopt;
}

// The scanner waits for this many bytes plus the context after before it decides a match.
std::size_t Pattern::longest() const {
    std::size_t most = 0;
    for (const PatternForm& f : forms)
        most = std::max(most, f.bytes.size());
    return most;
}

std::string_view DescribePatternError(PatternError error) {
    switch (error) {
    case PatternError::Empty:
        return "the pattern is empty";
    case PatternError::NotUtf8:
        return "the pattern is not valid UTF-8";
    case PatternError::NotGbk:
        return "the pattern has characters GBK cannot store";
    case PatternError::NotHexDigit:
        return "the hex pattern has a character that is not a hex digit";
    case PatternError::OddHexDigits:
        return "the hex pattern has an odd number of digits";
    }
    return {};
}

BuiltPattern TextPattern(std::string_view utf8, Encodings encodings, bool ignoreCase) {
    if (utf8.empty()) return failed(PatternError::Empty);
    const std::vector<std::uint8_t> utf8Bytes = bytesOf(utf8);
    bool valid = false;
    (void)text::ShowAsUtf8(utf8Bytes, text::Encoding::Utf8, &valid);
    if (!valid) return failed(PatternError::NotUtf8);
    const std::optional<std::string> gbk = text::Utf8ToGbk(utf8);
    // With Both or Utf8, a failed conversion only drops the GBK form.
    if (!gbk && encodings == Encodings::Gbk) return failed(PatternError::NotGbk);

    Pattern p;
    p.ignoreCase = ignoreCase;
    if (gbk && *gbk == utf8) {
        p.forms.push_back({Form::Ascii, utf8Bytes, {}});
        return built(std::move(p));
    }
    // The scanner tracks next hits in an array of two, so a third form would overrun it.
    if (gbk && encodings != Encodings::Utf8) {
        PatternForm f{Form::Gbk, bytesOf(*gbk), {}};
        if (ignoreCase) f.exact = gbkExactPositions(f.bytes);
        p.forms.push_back(std::move(f));
    }
    if (encodings != Encodings::Gbk) p.forms.push_back({Form::Utf8, utf8Bytes, {}});
    return built(std::move(p));
}

BuiltPattern HexPattern(std::string_view hex, bool ignoreCase) {
    std::string digits;
    for (const char c : hex) {
        if (c == ' ' || c == '\t') continue;
        const bool isDigit =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!isDigit) return failed(PatternError::NotHexDigit);
        digits += c;
    }
    if (digits.empty()) return failed(PatternError::Empty);
    if (digits.size() % 2) return failed(PatternError::OddHexDigits);
    Pattern p;
    p.ignoreCase = ignoreCase;
    // The checks above leave an even, nonzero count of hex digits to convert. No position is
    // marked exact, so with ignoreCase 41 also finds 61.
    p.forms.push_back({Form::Hex, *text::FromHex(digits), {}});
    return built(std::move(p));
}

}  // namespace pakscope::search
