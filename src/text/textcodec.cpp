/*
 * Turns raw bytes into runs of UTF-8 that keep their source offsets, and edited UTF-8 back into
 * bytes, for three encodings. Decoding splits at control bytes and line breaks, passes the
 * stretches between them through RunBuilder, and writes what cannot be shown as \xNN. Line breaks
 * all become "\n", and a count of each style picks the one reported. Encoding goes line by line,
 * writes the requested break, turns escapes back into bytes in pieces marked for it, and stops at
 * the first character that does not fit, noting its line and column.
 */
#include "textcodec.h"

#include "gbkconverter.h"
#include "hex.h"

namespace pakscope::text {

namespace {

using Kind = TextRun::Kind;

// Byte count of the valid UTF-8 sequence at bytes[i], or 0 when none starts there.
std::size_t utf8SequenceAt(std::span<const std::uint8_t> bytes, std::size_t i) {
    const std::uint8_t b = bytes[i];
    if (b < 0x80) return 1;
    std::size_t n = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads of bytes[i + 1] and beyond; a sequence cut off by the end counts
    // as none.
    if (i + n > bytes.size()) return 0;
    if (bytes[i + 1] < lo || bytes[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return 0;
    return n;
}

// U+0080-U+009F, controls that a terminal may act on, as UTF-8 at bytes[i].
bool isC1Control(std::span<const std::uint8_t> bytes, std::size_t i) {
    return bytes[i] == 0xC2 && i + 1 < bytes.size() && bytes[i + 1] >= 0x80 && bytes[i + 1] <= 0x9F;
}

// Code point of the valid UTF-8 sequence of n bytes at s.
char32_t codePoint(std::string_view s, std::size_t n) {
    const auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[k])); };
    switch (n) {
    case 1:
        return b(0);
    case 2:
        // The masks drop the marker bits and keep the payload: C3 A9 gives 0x03 << 6 | 0x29, which
        // is U+00E9.
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// Byte count of the UTF-8 character at s[i] of text that may hold faults (each faulty byte
// counts as one character).
std::size_t charLength(std::string_view s, std::size_t i) {
    const std::size_t n =
        utf8SequenceAt(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), i);
    // At least 1 even on a faulty byte, so the column loops in EncodeText always advance.
    return n == 0 ? 1 : n;
}

// Appends decoded text and escapes to the DecodedText it refers to, which must outlive it. Calls
// must come in offset order without gaps, because a run stores only its first offset and a total
// length.
class RunBuilder {
public:
    explicit RunBuilder(DecodedText& out) : m_out(out) {}

    void text(std::size_t offset, std::size_t length, std::string_view utf8) {
        run(Kind::Text, offset, length).utf8.append(utf8);
    }

    void escape(Kind kind, std::size_t offset, std::uint8_t byte) {
        AppendByteEscape(run(kind, offset, 1).utf8, byte);
        (kind == Kind::Invalid ? m_out.invalidBytes : m_out.controlBytes) += 1;
    }

private:
    // Extends the last run when the kind is the same, else opens a new one. The length counts
    // source bytes, not UTF-8 bytes: control bytes 01 02 make one run of length 2 whose text has
    // eight characters.
    TextRun& run(Kind kind, std::size_t offset, std::size_t length) {
        if (m_out.runs.empty() || m_out.runs.back().kind != kind)
            m_out.runs.push_back(TextRun{kind, offset, 0, {}});
        m_out.runs.back().length += length;
        return m_out.runs.back();
    }

    DecodedText& m_out;
};

// Decodes a stretch that holds no control byte and no line break.
void decodeStretch(std::span<const std::uint8_t> bytes, std::size_t base, Encoding encoding,
                   RunBuilder& runs) {
    const auto chars = [&](std::size_t from, std::size_t n) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()) + from, n);
    };
    std::size_t i = 0;
    switch (encoding) {
    case Encoding::Latin1:
        for (; i < bytes.size(); ++i) {
            const std::uint8_t b = bytes[i];
            if (b >= 0x80 && b <= 0x9F) {
                runs.escape(Kind::Control, base + i, b);  // C1 controls
            } else {
                // Latin-1 byte values are the code points, so two UTF-8 bytes hold them: 0xE9
                // gives C0 | 3 = C3 and 80 | 29 = A9.
                const char utf8[2] = {char(0xC0 | b >> 6), char(0x80 | (b & 0x3F))};
                runs.text(base + i, 1, b < 0x80 ? chars(i, 1) : std::string_view(utf8, 2));
            }
        }
        break;
    case Encoding::Utf8:
        while (i < bytes.size()) {
            std::size_t end = i;
            std::size_t n = 0;
            // Gathers the longest valid stretch. When it stops before the end, n tells why: 2 for
            // a C1 control, 0 for a byte that starts no sequence.
            while (end < bytes.size()) {
                n = utf8SequenceAt(bytes, end);
                if (n == 0 || isC1Control(bytes, end)) break;
                end += n;
            }
            if (end > i) runs.text(base + i, end - i, chars(i, end - i));
            if (end < bytes.size() && n == 2) {  // a C1 control: its two bytes stand as bytes
                runs.escape(Kind::Control, base + end, bytes[end]);
                runs.escape(Kind::Control, base + end + 1, bytes[end + 1]);
                end += 2;
            } else if (end < bytes.size()) {
                runs.escape(Kind::Invalid, base + end, bytes[end]);
                ++end;
            }
            i = end;
        }
        break;
    case Encoding::Gbk: {
        std::string utf8;
        while (i < bytes.size()) {
            utf8.clear();
            // The converter stops at the first sequence it cannot convert. Escaping just one byte
            // there and trying again from the next guarantees progress and picks up valid
            // characters right after a bad byte. If the converter could not be opened, used is 0
            // and each byte in the stretch becomes Invalid.
            const std::size_t used = GbkReader().convert(chars(i, bytes.size() - i), utf8);
            if (used > 0) runs.text(base + i, used, utf8);
            i += used;
            if (i < bytes.size()) {
                runs.escape(Kind::Invalid, base + i, bytes[i]);
                ++i;
            }
        }
        break;
    }
    }
}

}  // namespace

// Names match exactly, so "GBK" gives nullopt. These are the spellings EncodingName returns.
std::optional<Encoding> EncodingNamed(std::string_view name) {
    if (name == "gbk") return Encoding::Gbk;
    if (name == "utf8") return Encoding::Utf8;
    if (name == "latin1") return Encoding::Latin1;
    return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Gbk:
        return "gbk";
    case Encoding::Utf8:
        return "utf8";
    case Encoding::Latin1:
        return "latin1";
    }
    return "gbk";
}

DecodedText DecodeText(std::span<const std::uint8_t> bytes, Encoding encoding) {
    DecodedText out;
    RunBuilder runs(out);
    std::size_t lf = 0, crlf = 0, cr = 0;
    std::size_t start = 0;  // of the stretch not yet decoded
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        // Testing raw bytes works for all three encodings, since neither GBK nor UTF-8 uses these
        // values inside a multi-byte character. A split here therefore cuts no character in two.
        const bool control = (b < 0x20 && b != '\t') || b == 0x7F;
        if (!control) continue;
        // The pending stretch goes out before the control byte, to keep the runs in offset order.
        decodeStretch(bytes.subspan(start, i - start), start, encoding, runs);
        if (b == '\n') {
            ++lf;
            runs.text(i, 1, "\n");
        } else if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++crlf;
            // The run covers two source bytes but only one character of text.
            runs.text(i, 2, "\n");
            // Skips the LF, so it is not counted again as a lone one.
            ++i;
        } else if (b == '\r') {
            ++cr;
            runs.text(i, 1, "\n");
        } else {
            runs.escape(Kind::Control, i, b);
        }
        start = i + 1;
    }
    decodeStretch(bytes.subspan(start), start, encoding, runs);
    // A style must outnumber LF to be reported. One CR LF and one LF leave lineBreak at its
    // initial value, while a tie between CR LF and CR goes to CR LF.
    if (crlf > lf && crlf >= cr) {
        out.lineBreak = LineBreak::CrLf;
    } else if (cr > lf && cr > crlf) {
        out.lineBreak = LineBreak::Cr;
    }
    return out;
}

std::string ShowAsUtf8(std::span<const std::uint8_t> bytes, Encoding encoding, bool* allDecoded) {
    const DecodedText decoded = DecodeText(bytes, encoding);
    std::string out;
    for (const TextRun& run : decoded.runs)
        out += run.utf8;
    // Escaped control bytes do not count against this; only bytes that failed to decode do.
    if (allDecoded) *allDecoded = decoded.invalidBytes == 0;
    return out;
}

namespace {

// Writes the text of one line (no "\n" in it) in the encoding; on a character the encoding
// cannot hold, returns its byte offset in `line`.
std::optional<std::size_t> encodeLine(std::string_view line, Encoding encoding,
                                      std::vector<std::uint8_t>& out) {
    const auto bad = [&](std::size_t at) -> std::optional<std::size_t> { return at; };
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    switch (encoding) {
    case Encoding::Utf8:
        // The whole line is checked before anything is appended.
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t n = utf8SequenceAt(bytes, i);
            if (n == 0) return bad(i);
            i += n;
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
        return std::nullopt;
    case Encoding::Latin1:
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t n = utf8SequenceAt(bytes, i);
            if (n == 0) return bad(i);
            const char32_t c = codePoint(line.substr(i), n);
            // Latin-1 ends at U+00FF. Characters before this one are already in out; EncodeText
            // clears them on failure.
            if (c > 0xFF) return bad(i);
            out.push_back(std::uint8_t(c));
            i += n;
        }
        return std::nullopt;
    case Encoding::Gbk: {
        std::string gbk;
        const std::size_t used = GbkWriter().convert(line, gbk);
        // The count of bytes taken is also the offset of the first character that did not convert.
        if (used != line.size()) return bad(used);
        out.insert(out.end(), gbk.begin(), gbk.end());
        return std::nullopt;
    }
    }
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of a "\xNN" escape at s[i], or 0.
std::size_t escapeAt(std::string_view s, std::size_t i) {
    // The length test comes first, so the later indexes stay inside s.
    return i + 4 <= s.size() && s[i] == '\\' && s[i + 1] == 'x' && hexDigit(s[i + 2]) >= 0 &&
                   hexDigit(s[i + 3]) >= 0
               ? 4
               : 0;
}

}  // namespace

EncodedText EncodeText(std::span<const EditedPiece> pieces, Encoding encoding,
                       LineBreak lineBreak) {
    EncodedText result;
    std::vector<std::uint8_t>& out = result.bytes;
    const std::string_view breakBytes = lineBreak == LineBreak::CrLf ? "\r\n"
                                        : lineBreak == LineBreak::Cr ? "\r"
                                                                     : "\n";
    // Both start at 1 and run on across pieces, so a failure is placed in the whole text, not in
    // its piece.
    std::size_t line = 1, column = 1;
    // Encodes `text` (which may hold "\n"), counting lines and columns; false on a failure.
    const auto encodeText = [&](std::string_view text) {
        while (!text.empty()) {
            // With no "\n" left, find gives npos and min turns that into the rest of the text.
            const std::size_t cut = std::min(text.find('\n'), text.size());
            const std::string_view part = text.substr(0, cut);
            if (const auto at = encodeLine(part, encoding, out)) {
                // Counts characters, not bytes: for "ab中" in Latin-1 the failure is at byte 2 and
                // column 3.
                for (std::size_t i = 0; i < *at; i += charLength(part, i))
                    ++column;
                const std::size_t n = utf8SequenceAt(
                    std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()),
                    *at);
                // U+FFFD stands for bytes that are not valid UTF-8; otherwise the character itself
                // is reported.
                result.failure = Unencodable{
                    n == 0 ? char32_t(0xFFFD) : codePoint(part.substr(*at), n), line, column};
                return false;
            }
            for (std::size_t i = 0; i < part.size(); i += charLength(part, i))
                ++column;
            if (cut == text.size()) break;
            out.insert(out.end(), breakBytes.begin(), breakBytes.end());
            ++line;
            column = 1;
            text.remove_prefix(cut + 1);
        }
        return true;
    };
    for (const EditedPiece& piece : pieces) {
        const std::string_view s = piece.utf8;
        // Without the flag a typed "\x41" stays four characters of text.
        if (!piece.escapes) {
            if (!encodeText(s)) break;
            continue;
        }
        std::size_t from = 0;  // start of text typed among the escapes
        bool ok = true;
        for (std::size_t i = 0; i < s.size() && ok;) {
            if (escapeAt(s, i) == 0) {
                ++i;
                continue;
            }
            // Text typed before the escape must go out first to keep the byte order.
            ok = encodeText(s.substr(from, i - from));
            // The byte goes in raw, past the encoding, so one that did not decode returns as it
            // was: "a\xFFb" gives 61 FF 62. Its column advances by four, the escape's width as
            // shown.
            out.push_back(std::uint8_t(hexDigit(s[i + 2]) << 4 | hexDigit(s[i + 3])));
            column += 4;
            i += 4;
            from = i;
        }
        if (!ok || !encodeText(s.substr(from))) break;
    }
    // A failure leaves no partial output behind.
    if (result.failure) out.clear();
    return result;
}

}  // namespace pakscope::text
