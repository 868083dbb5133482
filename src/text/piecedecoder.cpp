#include "piecedecoder.h"

#include <string>

namespace pakscope::text {
namespace {

// Length of the longest prefix that ends a stretch: after an ASCII byte other than CR.
std::size_t stretchEnd(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = bytes.size(); i > 0; --i)
        if (bytes[i - 1] < 0x80 && bytes[i - 1] != '\r') return i;
    return 0;
}

}  // namespace

PieceDecoder::PieceDecoder(Encoding encoding, std::size_t mostHeld)
    : m_encoding(encoding), m_mostHeld(mostHeld) {}

bool PieceDecoder::decode(std::span<const std::uint8_t> bytes, const Sink& out) {
    if (bytes.empty()) return true;
    const DecodedText decoded = DecodeText(bytes, m_encoding);
    std::string text;
    for (const TextRun& run : decoded.runs)
        text += run.utf8;
    m_invalid += decoded.invalidBytes;
    m_decoded += bytes.size();
    return out(text);
}

bool PieceDecoder::take(std::span<const std::uint8_t> piece, const Sink& out) {
    const std::size_t end = stretchEnd(piece);
    if (end == 0) {
        m_held.insert(m_held.end(), piece.begin(), piece.end());
        if (m_held.size() <= m_mostHeld) return true;
        m_cut = true;
        decode(m_held, out);
        m_held.clear();
        return false;
    }
    // The stretch that ends in this piece: the held bytes and the piece up to `end`.
    bool goOn = true;
    if (m_held.empty()) {
        goOn = decode(piece.first(end), out);
    } else {
        m_held.insert(m_held.end(), piece.begin(), piece.begin() + std::ptrdiff_t(end));
        goOn = decode(m_held, out);
    }
    m_held.assign(piece.begin() + std::ptrdiff_t(end), piece.end());
    return goOn;
}

bool PieceDecoder::finish(const Sink& out) {
    const bool goOn = decode(m_held, out);
    m_held.clear();
    return goOn;
}

}  // namespace pakscope::text
