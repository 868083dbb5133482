#pragma once
// Package texts (entry names, info block texts) are GBK bytes (code page 936).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pakscope::text {

// GBK -> UTF-8 for showing and for naming files. A byte that does not start a valid
// character is shown as \xNN; everything else converts.
[[nodiscard]] std::string GbkToUtf8(std::string_view gbk);

// UTF-8 -> GBK for typed texts and names of loose files; nullopt when the text holds a
// character GBK cannot store or is not valid UTF-8.
[[nodiscard]] std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// True when GBK bytes come back unchanged from their UTF-8 form.
[[nodiscard]] bool ConvertsCleanly(std::string_view gbk);

// The GBK character walk: the byte count of the character that starts at gbk[i] (i inside
// gbk). Two for a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE other than 0x7F;
// one for anything else, so a byte that makes no character with its neighbour stands alone.
[[nodiscard]] constexpr std::size_t GbkCharWidth(std::string_view gbk, std::size_t i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= gbk.size()) return 1;
    const auto trail = static_cast<unsigned char>(gbk[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// Length of the longest prefix of at most `limit` bytes that ends between two GBK characters.
[[nodiscard]] std::size_t GbkCutPoint(std::string_view gbk, std::size_t limit);

// gbk cut to at most `limit` bytes, between characters.
[[nodiscard]] inline std::string_view CutGbk(std::string_view gbk, std::size_t limit) {
    return gbk.substr(0, GbkCutPoint(gbk, limit));
}

}  // namespace pakscope::text
