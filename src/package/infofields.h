#pragma once
// The info block's fields as texts and numbers: the one table of its five texts (where each
// lies, how many bytes its field holds, and how many GBK bytes of text go in, the NUL that
// follows not counted) and the readers of its fields.

#include "format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pakscope {

// One text of the info block: its key in JSON, block offset, field size and text limit.
struct InfoText {
    const char* key;
    std::size_t offset;
    std::size_t bytes;
    std::size_t limit;
};
inline constexpr InfoText kInternalNameText = {"internal_name", info::kInternalName,
                                               info::kInternalNameBytes, 11};
inline constexpr InfoText kSoftwareNameText = {"software_name", info::kSoftwareName,
                                               info::kSoftwareNameBytes, 23};
// A 16-byte code fills its field: no terminator inside it.
inline constexpr InfoText kInternalCodeText = {"internal_code", info::kInternalCode,
                                               info::kInternalCodeBytes, 16};
inline constexpr InfoText kPublisherNameText = {"publisher", info::kPublisherName,
                                                info::kPublisherNameBytes, 39};
inline constexpr InfoText kDescriptionText = {"description", info::kDescription,
                                              info::kDescriptionBytes, 63};
// The five in the order JSON output and comparisons take them.
inline constexpr std::array<InfoText, 5> kInfoTexts = {
    kInternalNameText, kSoftwareNameText, kInternalCodeText, kPublisherNameText, kDescriptionText};

// A text field's bytes up to its first NUL.
[[nodiscard]] std::string InfoTextBytes(const PackageInfoBlock& block, const InfoText& field);
// A text field as shown (UTF-8).
[[nodiscard]] std::string InfoTextShown(const PackageInfoBlock& block, const InfoText& field);
// OtherValues number k (0..4), signed.
[[nodiscard]] std::int32_t InfoValue(const PackageInfoBlock& block, std::size_t k);

}  // namespace pakscope
