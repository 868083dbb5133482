#pragma once
// What goes into a new package, and the one writer that puts it on disk.
//
// A PackagePlan is an ordered list of items: each with its entry name (GBK bytes), its Extra
// word, where its bytes come from (a range of a package file taken as stored, a file on disk,
// bytes in memory) and how they are stored (as they are, compressed by the gzip engine, or the
// builder's rule for loose files: gzip data as it is, anything else compressed). With the items
// go the 224 info block bytes and the HeaderSize convention. The builder window's composition
// and the round trip's manifest both end up here; WritePlan lays the index out (indexlayout.h)
// and hands it to the one writer (laidoutwriter.h).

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
    // PackageRange and File: the file opened earlier, read instead of `path` when given, so
    // the bytes are those of the file that was looked at even when another file took its name.
    std::shared_ptr<const files::RegularFile> opened;

    [[nodiscard]] static ItemSource range(std::filesystem::path package, std::uint64_t offset,
                                          std::uint64_t length);
    [[nodiscard]] static ItemSource range(std::shared_ptr<const files::RegularFile> opened,
                                          std::filesystem::path package, std::uint64_t offset,
                                          std::uint64_t length);
    [[nodiscard]] static ItemSource file(std::filesystem::path path);
    // A file opened already (File: `opened`); it is read only through that descriptor, and
    // `path` names it in messages.
    [[nodiscard]] static ItemSource file(std::shared_ptr<const files::RegularFile> opened,
                                         std::filesystem::path path);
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
    // Names kept whole past 255 bytes (the round trip gives back what a package held).
    bool keepLongNames = false;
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
    std::uint64_t poolBytes = 0;  // for NamesFull: what the names take of the name pool
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    [[nodiscard]] bool ok() const { return status == Status::Written; }
};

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
