/*
 * Builds a package's index and header fields in memory from a list of items. LayOutIndex first
 * checks that the names fit the readers' pool, then writes the records with empty offsets, and
 * fills in the offsets in a second pass, since data positions depend on the length of the whole
 * index. Any limit that is passed ends the work early with the item, the problem and a text, and
 * ok is set only at the very end.
 */
#include "indexlayout.h"

#include "package/catalogue.h"

#include <algorithm>

namespace pakscope::builder {
namespace {

// The cut counts bytes, not characters. The result is a view into the item's own name, so the item
// must outlive it.
std::string_view storedName(std::string_view name, bool keepLongNames) {
    return keepLongNames ? name : name.substr(0, kMaxNameBytes);
}

}  // namespace

std::uint64_t NamePoolBytes(std::span<const IndexItem> items, bool keepLongNames) {
    std::uint64_t pool = 0;
    for (const IndexItem& item : items)
        pool += storedName(item.Name, keepLongNames).size() + 2;
    return pool;
}

std::string NamePoolFault(std::uint64_t poolBytes) {
    if (poolBytes <= kNamePoolBytes) return {};
    return "the names take " + std::to_string(poolBytes) + " bytes of the " +
           std::to_string(kNamePoolBytes) +
           "-byte name pool readers keep (each name's GBK bytes and 2); readers would list "
           "only the entries before it";
}

IndexLayout LayOutIndex(
    std::span<const IndexItem> items, HeaderSizeRule rule,
    const std::function<void(const std::vector<std::uint8_t>&, std::uint64_t)>& betweenPasses,
    bool keepLongNames) {
    IndexLayout out;
    out.poolBytes = NamePoolBytes(items, keepLongNames);
    if (std::string fault = NamePoolFault(out.poolBytes); !fault.empty()) {
        // The first entry a reader would not list.
        std::uint64_t pool = 0;
        std::size_t k = 0;
        // Stops at the first item whose name takes the running sum over the limit. The k + 1 test
        // keeps k on a real item: if all the earlier names fit, the last one must be at fault, as
        // the full sum is known to be too big.
        while (k + 1 < items.size() &&
               (pool += storedName(items[k].Name, keepLongNames).size() + 2) <= kNamePoolBytes)
            ++k;
        out.failedItem = k;
        out.problem = ItemProblem::NamesFull;
        out.error = std::move(fault);
        return out;
    }
    std::vector<std::uint8_t>& index = out.IndexBuffer;
    out.offsetFields.resize(items.size(), 0);
    out.Sizes.resize(items.size(), 0);
    std::uint64_t total = kStandardInfoOffset;

    // First pass: names, lengths and extras.
    for (std::size_t k = 0; k < items.size(); ++k) {
        const IndexItem& item = items[k];
        if (item.size > 0xFFFFFFFFu) {
            out.failedItem = k;
            out.problem = ItemProblem::TooLarge;
            out.error = "too large for a package";
            return out;
        }
        out.Sizes[k] = std::uint32_t(item.size);
        const std::string_view cut = storedName(item.Name, keepLongNames);
        const std::size_t at = index.size();
        // A record is the name length, the name, a zero byte, then offset, size and extra: 4 + n +
        // 1 + 12 = n + 17 bytes. For a 5-byte name that is 22, with the offset field at 10, the
        // size at 14 and the extra at 18. The zero fill supplies the byte after the name.
        index.resize(at + cut.size() + 17, 0);
        PutWord(index, at, std::uint32_t(cut.size() + 1));
        std::copy(cut.begin(), cut.end(), index.begin() + std::ptrdiff_t(at + 4));
        out.offsetFields[k] = std::uint32_t(at + cut.size() + 5);
        PutWord(index, out.offsetFields[k] + 4, std::uint32_t(item.size));
        PutWord(index, out.offsetFields[k] + 8, item.Extra);
        // In the data area an item takes its bytes plus two 4-byte lengths, the name and its zero
        // byte, hence n + 9.
        total += item.size + cut.size() + 9;
    }

    const std::uint64_t indexLength = index.size();
    total += indexLength;
    std::uint64_t position = kStandardInfoOffset + indexLength;
    // total equals the position the second pass ends on, so this one check also keeps every offset
    // written there within 32 bits.
    if (total > 0xFFFFFFFFu) {
        out.failedItem = items.empty() ? 0 : items.size() - 1;
        out.problem = ItemProblem::PackageTooLarge;
        out.error = "the package would pass 4 GiB";
        return out;
    }
    // The callback sees the index while all its offset fields are still zero.
    if (betweenPasses) betweenPasses(index, position);

    // Second pass: each item's data follows its record's NameLength, name and DataLength.
    std::size_t read = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // l already counts the zero byte. For a 5-byte name l is 6: the data starts 14 bytes after
        // position, the size is read at 6 + 8 = 14, and the next record lies 6 + 16 = 22 bytes on,
        // matching the first pass.
        const std::uint32_t l = GetWord(index, read);
        position += l + 8;
        PutWord(index, out.offsetFields[k], std::uint32_t(position));
        position += GetWord(index, read + l + 8);
        read += l + 16;
    }

    out.NewHeader.Magic = kMagic;
    out.NewHeader.InfoOffset = kStandardInfoOffset;
    out.NewHeader.FileSize = std::uint32_t(total);
    out.NewHeader.HeaderSize = HeaderSizeFor(rule, indexLength);
    out.ok = true;
    return out;
}

}  // namespace pakscope::builder
