#pragma once
// The descriptive block of a new package, filled from the header editor's boxes.

#include "package/format.h"

#include <array>
#include <optional>
#include <string>

namespace pakscope::builder {

// What the header editor's boxes hold: texts as GBK bytes, numbers as typed. The defaults
// below are the one source of the texts the editor starts with and returns to.
struct HeaderFields {
    std::string InternalName = "mytest.mrp";
    std::string SoftwareName =
        "\xCE\xD2\xB5\xC4mrp\xB2\xE2\xCA\xD4\xB3\xCC\xD0\xF2";  // 我的mrp测试程序
    std::string InternalCode = "1234567890ABCDEF";
    std::string PublisherName = "Quillmere\xBA\xBA\xBB\xAF\xD6\xC6\xD7\xF7";  // Quillmere汉化制作
    std::string Description = "Quillmere\xBA\xBA\xBB\xAF\xD6\xC6\xD7\xF7\xA3\xA1";  // ...！
    std::array<std::string, 5> OtherValues = {"0", "0", "0", "0", "0"};
};

struct InfoBlockResult {
    std::optional<PackageInfoBlock> block;
    std::string badNumber;  // the text of the first number that did not convert
};

// Texts are cut at their limits (package/infofields.h) between GBK characters; numbers convert with
// the standard typed-integer rules and are stored little-endian, then again big-endian.
[[nodiscard]] InfoBlockResult FillInfoBlock(const HeaderFields& fields);

}  // namespace pakscope::builder
