#pragma once
// The conventions a header's HeaderSize follows, for an index of I bytes at InfoOffset:
//
//   index-8   InfoOffset + I - 8   readers take exactly the stored entries (new packages)
//   index-4   InfoOffset + I - 4
//   zero      0
//
// The builder writes by them, the round trip keeps the one a package follows, verify and the
// listings name it.

#include "format.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pakscope {

// Which value the header's HeaderSize takes, for an index of I bytes at offset 240.
enum class HeaderSizeRule {
    IndexMinus8,  // 240 + I - 8: readers take exactly the stored entries (new packages)
    IndexMinus4,  // 240 + I - 4
    Zero,         // 0
};
[[nodiscard]] std::uint32_t HeaderSizeFor(HeaderSizeRule rule, std::uint64_t indexLength);
// The rule a package's header follows for an index of indexLength bytes; nullopt for none.
[[nodiscard]] std::optional<HeaderSizeRule> MatchHeaderSizeRule(const PackageHeader& header,
                                                                std::uint64_t indexLength);
// The convention the header's HeaderSize follows for an index of `indexBytes` bytes at
// InfoOffset; a HeaderSize that follows none takes the rule of new packages.
[[nodiscard]] HeaderSizeRule DetectHeaderSizeRule(const PackageHeader& header,
                                                  std::uint64_t indexBytes);
// The rule's name in a manifest ("index-8", "index-4", "zero"), and back.
[[nodiscard]] const char* HeaderSizeRuleName(HeaderSizeRule rule);
[[nodiscard]] std::optional<HeaderSizeRule> HeaderSizeRuleNamed(std::string_view name);

}  // namespace pakscope
