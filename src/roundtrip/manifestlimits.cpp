/*
 * Bounds what a manifest may ask for, from its text, entry count and name lengths alone, so that
 * an oversized one can be refused before its files are opened.
 */
#include "manifestlimits.h"

#include "manifest.h"
#include "package/catalogue.h"

#include <algorithm>

namespace pakscope::roundtrip {

std::size_t JsonNesting(std::string_view json) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : json) {
        // A backslash shields the next character, so an escaped quote does not end the string:
        // ["\"["] gives 1, since the second bracket is still text. The scan does not validate; a
        // stray closing bracket at depth 0 is ignored, and {"a":[1]} gives 2.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::string CapacityFault(std::size_t entries, std::uint64_t poolBytes) {
    if (entries <= kMaxEntries && poolBytes <= kNamePoolBytes) return {};
    return std::string(kManifestName) + ": " + std::to_string(entries) +
           " entries whose names take " + std::to_string(poolBytes) +
           " bytes of the name pool; a package holds at most " + std::to_string(kMaxEntries) +
           " entries and " + std::to_string(kNamePoolBytes) +
           " bytes of names (each name's GBK bytes and 2)";
}

std::int64_t MostContentSize(bool gzip) {
    // 2^53: the largest integer a JSON number holds exactly.
    return gzip ? std::int64_t(1) << 53 : std::int64_t(UINT32_MAX);
}

}  // namespace pakscope::roundtrip
