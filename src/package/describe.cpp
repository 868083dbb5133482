/*
 * Builds the labelled texts for a package's header fields and entry count; sizes go through
 * SignedDecimal and the info offset through DollarHex.
 */
#include "describe.h"

#include "text/hex.h"

namespace pakscope {

std::string DollarHex(std::uint32_t value) {
    return "$" + text::HexText(value, 6);
}

// The cast keeps the bits, so 0xFFFFFFFF reads "-1" and 0x80000000 upwards is negative.
std::string SignedDecimal(std::uint32_t value) {
    return std::to_string(std::int32_t(value));
}

std::string FileSizeText(const PackageHeader& h) {
    return "file size: " + SignedDecimal(h.FileSize) + " bytes";
}

std::string HeaderSizeText(const PackageHeader& h) {
    return "header size: " + SignedDecimal(h.HeaderSize) + " bytes";
}

std::string ContentText(std::size_t count) {
    return "content: " + std::to_string(count) + " files";
}

std::string InfoOffsetText(const PackageHeader& h) {
    return "info. offset: " + DollarHex(h.InfoOffset);
}

}  // namespace pakscope
