#include "describe.h"

#include <cstdio>

namespace pakscope {

std::string DollarHex(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", unsigned(value));
    return buf;
}

std::string SignedDecimal(std::uint32_t value) { return std::to_string(std::int32_t(value)); }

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
