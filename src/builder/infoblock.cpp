#include "infoblock.h"

#include "text/gbk.h"
#include "text/integer.h"

#include <algorithm>

namespace pakscope::builder {
namespace {

void putText(PackageInfoBlock& block, std::size_t at, const std::string& text, std::size_t limit) {
    const std::string_view cut = text::CutGbk(text, limit);
    std::copy(cut.begin(), cut.end(), block.begin() + std::ptrdiff_t(at));
}

}  // namespace

InfoBlockResult FillInfoBlock(const HeaderFields& fields) {
    std::array<std::int32_t, info::kOtherValueCount> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        const auto v = text::ParseInteger(fields.OtherValues[k]);
        if (!v) return {std::nullopt, fields.OtherValues[k]};
        values[k] = *v;
    }
    PackageInfoBlock block{};
    putText(block, info::kInternalName, fields.InternalName, kInternalNameLimit);
    putText(block, info::kSoftwareName, fields.SoftwareName, kSoftwareNameLimit);
    // A 16-byte code fills its field: no terminator inside it.
    putText(block, info::kInternalCode, fields.InternalCode, kInternalCodeLimit);
    putText(block, info::kPublisherName, fields.PublisherName, kPublisherNameLimit);
    putText(block, info::kDescription, fields.Description, kDescriptionLimit);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const auto v = std::uint32_t(values[k]);
        PutWord(block, info::kOtherValues + 4 * k, v);
        PutWord(block, info::kOtherValuesSwapped + 4 * k,
                (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
    }
    return {block, {}};
}

}  // namespace pakscope::builder
