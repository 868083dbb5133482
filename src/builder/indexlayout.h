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
    std::uint64_t poolBytes = 0;  // for NamesFull: what the names take of the name pool
    PackageHeader NewHeader;
    std::vector<std::uint8_t> IndexBuffer;    // IndexLength bytes
    std::vector<std::uint32_t> Sizes;         // per item: its data length
    std::vector<std::uint32_t> offsetFields;  // per item: where its Offset lies in the index
    std::vector<std::shared_ptr<const PreparedCopy>> PreparedCopies;  // slot n: copy n
    // Per item: a loose gzip file taken whole, as opened when it was examined.
    std::vector<std::shared_ptr<const files::RegularFile>> wholeFiles;
    std::shared_ptr<WorkFolder> work;  // the private folder of the run, if one was needed
};

struct IndexItem {
    std::string_view Name;  // cut at 255 bytes here, unless the layout keeps long names
    std::uint64_t size = 0;
    std::uint32_t Extra = 0;
};

// What the names of `items` take of a reader's name pool (package/catalogue.h): the pool charges
// NameLength + 1, and the index stores NameLength as the name's bytes and its NUL.
[[nodiscard]] std::uint64_t NamePoolBytes(std::span<const IndexItem> items,
                                          bool keepLongNames = false);

// "the names take N bytes of the 65536-byte name pool ..." when they pass it; empty otherwise.
[[nodiscard]] std::string NamePoolFault(std::uint64_t poolBytes);

// Lays out the index of `items`. `betweenPasses` sees the index before its offsets are filled
// in, and the file offset of the first data record. Names past the readers' name pool are
// refused (NamesFull), as readers would list only the entries before it. Names are cut at 255
// bytes, the most readers show, unless `keepLongNames` (the round trip, which gives back the
// names a package held, whatever their length).
[[nodiscard]] IndexLayout LayOutIndex(
    std::span<const IndexItem> items, HeaderSizeRule rule,
    const std::function<void(const std::vector<std::uint8_t>& index, std::uint64_t bodyStart)>&
        betweenPasses = {},
    bool keepLongNames = false);

}  // namespace pakscope::builder
