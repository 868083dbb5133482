/*
 * Converts between the raw bytes of a package and the text a manifest records for them. The info
 * block helpers cut a text or a number out of the fixed block, the hex pair carries bytes as
 * digits, and the round-trip test tells whether GBK bytes survive as UTF-8. Files are hashed in
 * pieces, so a caller can stop midway.
 */
#include "manifest.h"

#include "files/regularfile.h"
#include "text/gbk.h"

#include <QCryptographicHash>

#include <algorithm>

namespace pakscope::roundtrip {

// Ends at the first NUL, or takes the full field when it holds none; the field must lie inside the
// block.
std::string InfoTextBytes(const PackageInfoBlock& block, const InfoText& field) {
    const auto begin = block.begin() + std::ptrdiff_t(field.offset);
    const auto end = begin + std::ptrdiff_t(field.bytes);
    return std::string(begin, std::find(begin, end, std::uint8_t{0}));
}

std::string InfoTextShown(const PackageInfoBlock& block, const InfoText& field) {
    return text::GbkToUtf8(InfoTextBytes(block, field));
}

std::int32_t InfoValue(const PackageInfoBlock& block, std::size_t k) {
    return std::int32_t(GetWord(block, info::kOtherValues + 4 * k));
}

bool ConvertsCleanly(std::string_view gbk) {
    // Bytes that do not map come back changed or not at all, so comparing after the trip there and
    // back finds them.
    const auto back = text::Utf8ToGbk(text::GbkToUtf8(gbk));
    return back && *back == gbk;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(std::uint8_t(hi << 4 | lo));
    }
    return out;
}

std::optional<std::string> FileSha256(const std::filesystem::path& path,
                                      const KeepGoing& keepGoing) {
    const files::RegularFile in(path);
    if (!in.ok()) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::uint64_t at = 0;;) {
        // A stop returns nothing, just as a failed read does; a caller that must tell them apart
        // has to ask keepGoing itself.
        if (keepGoing && !keepGoing()) return std::nullopt;
        const std::int64_t n = in.readAt(buffer, at);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer.data(), qsizetype(n)));
        at += std::uint64_t(n);
    }
    return hash.result().toHex().toStdString();
}

}  // namespace pakscope::roundtrip
