#pragma once
// Laying out a package's index: the header (magic, InfoOffset 240, FileSize, HeaderSize by the
// rule) and the index bytes with every Offset filled in, in two passes: names, lengths and
// extras first, then the offsets once the index size is known.

#include "package/format.h"
#include "package/headersize.h"
#include "prepare.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::builder {

// An index laid out, or why it could not be. The builder window's layout (layout.h) adds what
// preparing its loose files left: their copies and the run's private folder.
struct IndexLayout {
    bool ok = false;
    bool cancelled = false;      // the preparation was stopped
    std::size_t failedItem = 0;  // when !ok: the item that does not fit, and why
    ItemProblem problem = ItemProblem::None;
    std::string error;
    PackageHeader NewHeader;
    std::vector<std::uint8_t> IndexBuffer;    // IndexLength bytes
    std::vector<std::uint32_t> Sizes;         // per item: its data length
    std::vector<std::uint32_t> offsetFields;  // per item: where its Offset lies in the index
    std::vector<std::shared_ptr<const PreparedCopy>> PreparedCopies;  // slot n: copy n
    std::shared_ptr<WorkFolder> work;  // the private folder of the run, if one was needed
};

struct IndexItem {
    std::string_view Name;  // cut at 255 bytes here
    std::uint64_t size = 0;
    std::uint32_t Extra = 0;
};

// Lays out the index of `items`. `betweenPasses` sees the index before its offsets are filled
// in, and the file offset of the first data record.
[[nodiscard]] IndexLayout LayOutIndex(
    std::span<const IndexItem> items, HeaderSizeRule rule,
    const std::function<void(const std::vector<std::uint8_t>& index, std::uint64_t bodyStart)>&
        betweenPasses = {});

}  // namespace pakscope::builder
