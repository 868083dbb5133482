#pragma once
// What goes into a new package, and the one writer that puts it on disk.
//
// A PackagePlan is an ordered list of items: each with its entry name (GBK bytes), its Extra
// word, where its bytes come from (a range of a package file taken as stored, a file on disk,
// bytes in memory) and how they are stored (as they are, compressed by the gzip engine, or the
// builder's rule for loose files: gzip data as it is, anything else compressed). With the items
// go the 224 info block bytes and the HeaderSize convention. The builder window's composition
// and the round trip's manifest both end up here.

#include "diagnostics.h"
#include "files/regularfile.h"
#include "package/format.h"
#include "package/headersize.h"
#include "prepare.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::builder {

// Where an item's bytes come from.
struct ItemSource {
    enum class Kind { PackageRange, File, Bytes };
    Kind kind = Kind::Bytes;
    std::filesystem::path path;                 // PackageRange: the package; File: the file
    std::uint64_t offset = 0;                   // PackageRange: where the bytes start
    std::uint64_t length = 0;                   // PackageRange: how many bytes
    std::shared_ptr<const PreparedCopy> bytes;  // Bytes
    // PackageRange: the package opened earlier, read instead of `path` when given, so the
    // bytes are those of the file that was looked at even when another file took its name.
    std::shared_ptr<const files::RegularFile> opened;

    [[nodiscard]] static ItemSource range(std::filesystem::path package, std::uint64_t offset,
                                          std::uint64_t length);
    [[nodiscard]] static ItemSource range(std::shared_ptr<const files::RegularFile> opened,
                                          std::filesystem::path package, std::uint64_t offset,
                                          std::uint64_t length);
    [[nodiscard]] static ItemSource file(std::filesystem::path path);
    [[nodiscard]] static ItemSource memory(std::vector<std::uint8_t> bytes);
    [[nodiscard]] static ItemSource copy(std::shared_ptr<const PreparedCopy> copy);
};

enum class Storage {
    AsIs,            // the bytes go in unchanged
    Gzip,            // compressed by the gzip engine (level 6, no name, no time)
    GzipUnlessGzip,  // gzip data (1F 8B) unchanged, anything else compressed
};

struct PlanItem {
    std::string Name;  // GBK bytes; the first 255 are stored
    std::uint32_t Extra = 0;
    ItemSource source;
    Storage stored = Storage::AsIs;
    std::string label;  // names the item in messages; the Name when empty
};

struct PackagePlan {
    std::vector<PlanItem> items;
    PackageInfoBlock InfoBlock{};
    HeaderSizeRule headerSize = HeaderSizeRule::IndexMinus8;
};

struct WriteResult {
    enum class Status { Written, BadNumber, ItemFailed, CannotWrite, Cancelled };
    Status status = Status::CannotWrite;
    std::size_t failedItem = 0;               // for ItemFailed: the row
    ItemProblem problem = ItemProblem::None;  // for ItemFailed: why
    std::string message;                      // what went wrong (English, for the command line)
    // For ItemFailed and CannotWrite: the file concerned, or the system's reason; for
    // BadNumber: the text that is no number.
    std::string detail;
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    [[nodiscard]] bool ok() const { return status == Status::Written; }
};

// An index laid out: the header (magic, InfoOffset 240, FileSize, HeaderSize by the rule) and
// the index bytes with every Offset filled in.
struct LaidOutIndex {
    bool ok = false;
    std::size_t failedItem = 0;  // when !ok: the item that does not fit, and why
    ItemProblem problem = ItemProblem::None;
    std::string error;
    PackageHeader NewHeader;
    std::vector<std::uint8_t> IndexBuffer;
    std::vector<std::uint32_t> offsetFields;  // per item: where its Offset lies in the index
};

struct IndexItem {
    std::string_view Name;  // cut at 255 bytes here
    std::uint64_t size = 0;
    std::uint32_t Extra = 0;
};

// Lays out the index in two passes: names, lengths and extras, then the offsets once the index
// size is known. `betweenPasses` sees the index before its offsets are filled in, and the file
// offset of the first data record.
[[nodiscard]] LaidOutIndex LayOutIndex(
    std::span<const IndexItem> items, HeaderSizeRule rule,
    const std::function<void(const std::vector<std::uint8_t>& index, std::uint64_t bodyStart)>&
        betweenPasses = {});

// Writes a laid-out package: header, info block, index, then one data record per item with
// exactly sizes[k] bytes of items[k]'s source (taken as they are). The output replaces `out`
// atomically, and only when every item delivered its bytes; `keepGoing` is asked between pieces
// with the count of items written so far, and stops the run when it answers false.
[[nodiscard]] WriteResult WriteLaidOut(const PackageHeader& header, const PackageInfoBlock& info,
                                       const std::vector<std::uint8_t>& index,
                                       const std::vector<PlanItem>& items,
                                       const std::vector<std::uint32_t>& sizes,
                                       const std::filesystem::path& out, Diagnostics& debug,
                                       const std::function<bool(std::size_t written)>& keepGoing);

// Prepares what is to be compressed, lays out and writes the plan. progress counts the items
// to compress, then the items written; when it returns false the run stops and `out` stays as
// it was.
[[nodiscard]] WriteResult WritePlan(const PackagePlan& plan, const std::filesystem::path& out,
                                    Diagnostics& debug, const Progress& progress = {});

// A Diagnostics that drops every line.
class NoDiagnostics final : public Diagnostics {
public:
    void DebugPrint(std::string_view) override {}
    void DebugPrintValue(std::string_view, std::int32_t, int) override {}
    void DebugHexDump(const void*, std::uint32_t, std::int32_t) override {}
};

}  // namespace pakscope::builder
