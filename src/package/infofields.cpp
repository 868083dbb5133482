/*
 * Reads the info block's fields at the offsets in the table: texts as raw bytes or converted from
 * GBK to UTF-8, numbers as signed 32-bit words.
 */
#include "infofields.h"

#include "text/gbk.h"

#include <algorithm>

namespace pakscope {

std::string InfoTextBytes(const PackageInfoBlock& block, const InfoText& field) {
    const auto begin = block.begin() + std::ptrdiff_t(field.offset);
    const auto end = begin + std::ptrdiff_t(field.bytes);
    // Without a NUL in the field, find returns end, so a code filling all 16 bytes comes back
    // whole.
    return std::string(begin, std::find(begin, end, std::uint8_t{0}));
}

std::string InfoTextShown(const PackageInfoBlock& block, const InfoText& field) {
    return text::GbkToUtf8(InfoTextBytes(block, field));
}

std::int32_t InfoValue(const PackageInfoBlock& block, std::size_t k) {
    return std::int32_t(GetWord(block, info::kOtherValues + 4 * k));
}

}  // namespace pakscope
