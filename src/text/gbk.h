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

// Length of the longest prefix of at most `limit` bytes that ends between two GBK characters.
[[nodiscard]] std::size_t GbkCutPoint(std::string_view gbk, std::size_t limit);

// gbk cut to at most `limit` bytes, between characters.
[[nodiscard]] inline std::string_view CutGbk(std::string_view gbk, std::size_t limit) {
    return gbk.substr(0, GbkCutPoint(gbk, limit));
}

}  // namespace pakscope::text
