/*
 * Builds a package's descriptive block: all numbers are parsed first, so one that does not convert
 * returns its text and no block, then the texts and numbers are placed at their fixed offsets.
 */
#include "infoblock.h"

#include "package/infofields.h"
#include "text/gbk.h"
#include "text/integer.h"

#include <algorithm>

namespace pakscope::builder {
namespace {

// The copy itself has no bound, so the cut to field.limit keeps it inside the field; bytes past a
// shorter text stay zero from the block's initialisation.
void putText(PackageInfoBlock& block, const InfoText& field, const std::string& text) {
    const std::string_view cut = text::CutGbk(text, field.limit);
    std::copy(cut.begin(), cut.end(), block.begin() + std::ptrdiff_t(field.offset));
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
    putText(block, kInternalNameText, fields.InternalName);
    putText(block, kSoftwareNameText, fields.SoftwareName);
    putText(block, kInternalCodeText, fields.InternalCode);
    putText(block, kPublisherNameText, fields.PublisherName);
    putText(block, kDescriptionText, fields.Description);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Unsigned, so the right shifts bring in zeros for negative numbers too. 1 is stored as 01
        // 00 00 00, then swapped as 00 00 00 01.
        const auto v = std::uint32_t(values[k]);
        PutWord(block, info::kOtherValues + 4 * k, v);
        PutWord(block, info::kOtherValuesSwapped + 4 * k,
                (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
    }
    return {block, {}};
}

}  // namespace pakscope::builder
