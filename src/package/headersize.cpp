/*
 * Computes the header size word that a rule gives for an index length, and finds the rule an
 * existing header follows. Detection tries the rules in a fixed order, and DetectHeaderSizeRule
 * settles on IndexMinus8 when none fits.
 */
#include "headersize.h"

namespace pakscope {

std::uint32_t HeaderSizeFor(HeaderSizeRule rule, std::uint64_t indexLength) {
    switch (rule) {
    case HeaderSizeRule::IndexMinus8:
        // An index of 100 bytes gives 240 + 100 - 8 = 332, and 336 under IndexMinus4; the sum is
        // cut to 32 bits.
        return std::uint32_t(kStandardInfoOffset + indexLength - 8);
    case HeaderSizeRule::IndexMinus4:
        return std::uint32_t(kStandardInfoOffset + indexLength - 4);
    case HeaderSizeRule::Zero:
        break;
    }
    return 0;
}

std::optional<HeaderSizeRule> MatchHeaderSizeRule(const PackageHeader& header,
                                                  std::uint64_t indexLength) {
    // The first match wins. With InfoOffset 240 and 100 index bytes, 332, 336 and 0 each name a
    // rule, and other sizes give nullopt.
    for (const HeaderSizeRule rule :
         {HeaderSizeRule::IndexMinus8, HeaderSizeRule::IndexMinus4, HeaderSizeRule::Zero}) {
        // The rules count from the standard info offset; a header at another offset says so.
        const std::uint32_t expected =
            rule == HeaderSizeRule::Zero
                ? 0
                : std::uint32_t(header.InfoOffset + indexLength -
                                (rule == HeaderSizeRule::IndexMinus8 ? 8 : 4));
        if (header.HeaderSize == expected) return rule;
    }
    return std::nullopt;
}

HeaderSizeRule DetectHeaderSizeRule(const PackageHeader& header, std::uint64_t indexBytes) {
    return MatchHeaderSizeRule(header, indexBytes).value_or(HeaderSizeRule::IndexMinus8);
}

const char* HeaderSizeRuleName(HeaderSizeRule rule) {
    switch (rule) {
    case HeaderSizeRule::IndexMinus4:
        return "index-4";
    case HeaderSizeRule::Zero:
        return "zero";
    case HeaderSizeRule::IndexMinus8:
        break;
    }
    return "index-8";
}

// Compares against HeaderSizeRuleName, so the spellings live in one place; the match is exact,
// case included.
std::optional<HeaderSizeRule> HeaderSizeRuleNamed(std::string_view name) {
    for (const HeaderSizeRule rule :
         {HeaderSizeRule::IndexMinus8, HeaderSizeRule::IndexMinus4, HeaderSizeRule::Zero})
        if (name == HeaderSizeRuleName(rule)) return rule;
    return std::nullopt;
}

}  // namespace pakscope
