/*
 * Converts the package header between its 16 raw bytes and a PackageHeader; parse and store use
 * the same offsets.
 */
#include "format.h"

#include <algorithm>

namespace pakscope {

std::optional<PackageHeader> PackageHeader::parse(std::span<const std::uint8_t> bytes) {
    // Guards the GetWord reads below. The magic is copied without a check; hasMagic tests it.
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    PackageHeader h;
    std::copy_n(bytes.begin(), 4, h.Magic.begin());
    h.HeaderSize = GetWord(bytes, 4);
    h.FileSize = GetWord(bytes, 8);
    h.InfoOffset = GetWord(bytes, 12);
    return h;
}

void PackageHeader::store(std::span<std::uint8_t, kHeaderBytes> out) const {
    std::copy(Magic.begin(), Magic.end(), out.begin());
    PutWord(out, 4, HeaderSize);
    PutWord(out, 8, FileSize);
    PutWord(out, 12, InfoOffset);
}

}  // namespace pakscope
