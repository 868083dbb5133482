// What of the package's layout the manifest cannot say.
#include "unpackparts.h"

#include "package/headersize.h"
#include "text/gbk.h"

#include <algorithm>

namespace pakscope::roundtrip {

// The number shown is k + 1, so index 0 reads "entry 1"; the name goes from GBK to UTF-8 because
// messages are UTF-8.
std::string EntryLabel(std::size_t k, const std::string& gbkName) {
    return "entry " + std::to_string(k + 1) + " (\"" + text::GbkToUtf8(gbkName) + "\")";
}

// Only an entry that runs past the end of the package fails the check and sets `error`. Every
// other oddity adds a warning and the walk goes on, so one call can report many.
std::optional<LayoutFacts> CheckLayout(const files::RegularFile& in, const PackageHeader& header,
                                       const RawIndex& index, std::string& error) {
    const std::uint64_t fileSize = in.size();
    const std::uint64_t indexBytes = index.bytes;
    LayoutFacts facts;
    auto& warnings = facts.warnings;
    // With InfoOffset 300 the warning adds that 60 bytes are dropped. The subtraction is made only
    // for a larger offset, so it cannot wrap below zero.
    if (header.InfoOffset != kStandardInfoOffset)
        warnings.push_back("InfoOffset is " + std::to_string(header.InfoOffset) +
                           ", not 240: pack puts the index at 240" +
                           (header.InfoOffset > kStandardInfoOffset
                                ? " and drops the " +
                                      std::to_string(header.InfoOffset - kStandardInfoOffset) +
                                      " bytes between"
                                : ""));
    // Without a match facts.rule keeps its default "index-8", the rule pack writes.
    if (const auto rule = MatchHeaderSizeRule(header, indexBytes))
        facts.rule = HeaderSizeRuleName(*rule);
    else
        warnings.push_back("HeaderSize " + std::to_string(header.HeaderSize) +
                           " follows no convention: pack writes 240 + I - 8");
    if (header.FileSize != fileSize)
        warnings.push_back("FileSize says " + std::to_string(header.FileSize) +
                           ", the file holds " + std::to_string(fileSize) +
                           ": pack writes the true size");
    std::uint64_t expected = header.InfoOffset + indexBytes;  // where the next record belongs
    for (std::size_t k = 0; k < index.entries.size(); ++k) {
        const RawEntry& e = index.entries[k];
        const std::string who = EntryLabel(k, e.name);
        // Widened to 64 bits before adding, so a large offset plus length does not wrap and pass.
        // An entry ending exactly at fileSize is accepted.
        if (std::uint64_t(e.Offset) + e.Length > fileSize) {
            error = who + " runs past the end of the package";
            return std::nullopt;
        }
        if (e.nameLength != e.name.size() + 1)
            warnings.push_back(who + ": its name field of " + std::to_string(e.nameLength) +
                               " bytes is not the name and one NUL: pack writes it so");
        // A record is a 4-byte name length, the name field, a 4-byte data length, then the data
        // that Offset points to. Offset 1254 with nameLength 6 puts the record at 1240. The min
        // stops at 0 when Offset is too small, which the next test catches.
        const std::uint64_t record =
            std::uint64_t(e.Offset) - std::min<std::uint64_t>(e.Offset, e.nameLength + 8);
        if (e.Offset < e.nameLength + 8 || record < expected) {
            warnings.push_back(who + ": its data record is out of index order: pack writes the "
                                     "records in index order");
        } else {
            if (record > expected)
                warnings.push_back(who + ": a gap of " + std::to_string(record - expected) +
                                   " bytes before its data record: pack leaves no gaps");
            std::vector<std::uint8_t> head(std::size_t(e.nameLength + 8));
            const bool read = in.readAt(head, record) == std::int64_t(head.size());
            // A short read is tested first, so GetWord never sees a partly filled head; it gives
            // the same warning as a mismatch. The cast matters for GBK bytes above 0x7F, which a
            // signed char would hold as negative.
            if (!read || GetWord(head, 0) != e.nameLength ||
                !std::equal(e.nameField.begin(), e.nameField.end(), head.begin() + 4,
                            [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }) ||
                GetWord(head, head.size() - 4) != e.Length)
                warnings.push_back(who + ": its data record's name or length disagrees with the "
                                         "index: pack writes them from the index");
        }
        // The furthest end so far: after a record ending at 5000, one ending at 3000 leaves 5000,
        // so an out-of-order entry cannot create false gaps or trailing bytes.
        expected = std::max<std::uint64_t>(expected, std::uint64_t(e.Offset) + e.Length);
    }
    if (fileSize > expected)
        warnings.push_back(std::to_string(fileSize - expected) +
                           " bytes after the last record: pack does not keep them");
    return facts;
}

}  // namespace pakscope::roundtrip
