#include "gbktext.h"

#include "gbk.h"

#include <string_view>

namespace pakscope::text {

std::optional<std::string> GbkTextAsUtf8(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    const DecodedText decoded = DecodeText(bytes, Encoding::Gbk);
    if (decoded.invalidBytes != 0 || decoded.controlBytes != 0) return std::nullopt;
    const std::string_view gbk(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string utf8 = GbkToUtf8(gbk);
    const auto back = Utf8ToGbk(utf8);
    if (!back || *back != gbk) return std::nullopt;
    return utf8;
}

GbkFromText Utf8TextToGbk(std::span<const std::uint8_t> utf8) {
    // One piece of plain text: "\xNN" stays text, and "\n" goes back as "\n" with any CR
    // before it kept as a character of the line, so CR LF and CR come back as they were.
    const EditedPiece piece{false,
                            std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size())};
    EncodedText encoded = EncodeText(std::span(&piece, 1), Encoding::Gbk, LineBreak::Lf);
    GbkFromText out;
    out.bytes = std::move(encoded.bytes);
    out.failure = encoded.failure;
    out.notUtf8 = out.failure && out.failure->character == U'\uFFFD' &&
                  DecodeText(utf8, Encoding::Utf8).invalidBytes > 0;
    return out;
}

}  // namespace pakscope::text
