#pragma once
// The builder's tables: the items of the package being composed (entries of source packages
// and loose files) and the source package whose entries are offered.

#include "package/catalogue.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pakscope::builder {

// Where a composed item's bytes come from.
using OriginCode = std::uint16_t;
inline constexpr OriginCode kLooseFile = 0xFFFF;     // a loose file not yet prepared
inline constexpr OriginCode kPreparedBase = 0x4000;  // + n: prepared copy n of this run
inline constexpr std::size_t kMaxSourceSlots = 31;   // slots 1..31; slot 0 stays empty
inline constexpr std::size_t kMaxComposedItems = 2048;

// One composed item. Name holds the entry's name (GBK bytes) for an entry of a source
// package, or the full path of a loose file.
struct ComposedRecord {
    std::string Name;
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
    std::uint32_t Extra = 0;
};

enum class AddResult {
    Added,
    SourceSlotsFull,
    ItemsFull,
    NotAPackage,
    CannotOpen,
    NotARegularFile
};

class Composition {
public:
    // The composed side.
    std::vector<ComposedRecord> ComposedRecords;
    std::vector<OriginCode> ComposedOrigins;
    [[nodiscard]] std::size_t ComposedCount() const { return ComposedRecords.size(); }

    // The source side: the package shown, and every package opened in this composition.
    std::vector<std::filesystem::path> SourceSlots = std::vector<std::filesystem::path>(1);
    std::size_t CurrentSourceSlot = 0;
    Catalogue SourceRecords;
    NamePool SourceNamePool;

    // Starts afresh: no items, no sources.
    void reset();

    // Reads a package into the source side; an accepted package takes the next slot, or with
    // reuseSlot the slot it already has in this composition. Anything but a regular file (a
    // named pipe, a device, a folder) is refused before it is read.
    [[nodiscard]] AddResult openSource(const std::filesystem::path& package,
                                       bool reuseSlot = false);
    // The GBK name of source row k; empty for a row not there.
    [[nodiscard]] std::string_view sourceName(std::size_t k) const {
        return k < SourceRecords.count() ? SourceNamePool.text(SourceRecords.entries[k].Name)
                                         : std::string_view();
    }

    // Appends source entries (rows of the source list) from the package shown.
    [[nodiscard]] AddResult addSourceEntries(const std::vector<std::size_t>& rows);
    [[nodiscard]] AddResult addLooseFile(const std::filesystem::path& file);
    // Removes the items at the given rows, keeping the order of the others.
    void removeItems(std::vector<std::size_t> rows);
    void clearItems();

    // The composed list's row texts (UTF-8) and the source list's; empty for a row not there.
    // A loose file's row names its folder after `pathWord`, the word for "path" in the
    // window's language.
    [[nodiscard]] std::string composedRowText(std::size_t k,
                                              std::string_view pathWord = "路徑") const;
    [[nodiscard]] std::string sourceRowText(std::size_t k) const;

private:
    // A composed row: the whole text of a source entry's, or a loose file's name and folder.
    struct Row {
        std::string text;
        std::string folder;
        bool loose = false;
    };
    std::vector<Row> m_rows;
};

// The entry name a loose file gets: its file name, in GBK where it converts.
[[nodiscard]] std::string LooseFileEntryName(const std::filesystem::path& file);

}  // namespace pakscope::builder
