#include "filename.h"

#include "gbk.h"

namespace pakscope::text {

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // A drive prefix such as "C:" would name another place on the system the name came from.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    return true;
}

std::optional<std::string> GbkFileName(std::string_view gbkName) {
    // Double-byte characters are masked so that only single-byte characters meet the test.
    std::string masked(gbkName);
    for (std::size_t i = 0; i < masked.size();) {
        const std::size_t width = GbkCharWidth(masked, i);
        if (width == 2) masked[i] = masked[i + 1] = 'x';
        i += width;
    }
    if (!IsPlainFileName(masked)) return std::nullopt;
    // A control character in a file name would break lines and columns wherever the name is
    // listed (a newline starts a line of its own), and some cannot be typed at all.
    std::string name;
    for (const char c : GbkToUtf8(gbkName)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            name += c;
            continue;
        }
        static constexpr char kDigits[] = "0123456789ABCDEF";
        name += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
    return name;
}

}  // namespace pakscope::text
