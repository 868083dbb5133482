/*
 * Keeps the list of items for a new package and the one source package whose entries can be
 * picked. openSource loads a package and makes it current, addSourceEntries copies chosen entries
 * from it, and addLooseFile adds files from disk. Records, origins and row texts sit in three
 * parallel vectors, so an item has the same index in each and every change must touch all three.
 * Adding copies names and numbers, not file data; the origin code tells where the bytes are to be
 * found later.
 */
#include "composition.h"

#include "package/loader.h"
#include "regularfile.h"
#include "text/gbk.h"

#include <algorithm>

namespace pakscope::builder {
namespace {

// Shows the 32 bits as a signed number: 0xFFFFFFFF reads -1, and values up to 0x7FFFFFFF read as
// they are.
std::string signedText(std::uint32_t v) {
    return std::to_string(std::int32_t(v));
}

}  // namespace

std::string LooseFileEntryName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (auto gbk = text::Utf8ToGbk(name)) return *gbk;
    return name;  // no GBK form: the name keeps its bytes
}

// One empty path stays at slot 0, so real packages start at 1 and a CurrentSourceSlot of 0 can
// mean that none is shown.
void Composition::reset() {
    clearItems();
    SourceSlots.assign(1, {});
    CurrentSourceSlot = 0;
    SourceRecords.entries.clear();
    SourceNamePool.clear();
}

AddResult Composition::openSource(const std::filesystem::path& package, bool reuseSlot) {
    std::size_t slot = 0;
    // Paths are compared as written, not by the file they lead to, so two spellings of one file
    // count as two packages.
    if (reuseSlot)
        for (std::size_t s = 1; s < SourceSlots.size() && slot == 0; ++s)
            if (SourceSlots[s] == package) slot = s;
    // The size includes the empty slot 0: with 31 packages it is 32, which is over the limit of
    // 31, and a new one is refused. A reused slot needs no room.
    if (slot == 0 && SourceSlots.size() > kMaxSourceSlots) return AddResult::SourceSlotsFull;
    if (const RegularFile file(package); !file.ok())
        return file.problem() == RegularFile::Problem::NotRegular ? AddResult::NotARegularFile
                                                                  : AddResult::CannotOpen;
    LoadedPackage loaded = LoadPackageFile(package);
    if (loaded.status == LoadStatus::CannotOpen) return AddResult::CannotOpen;
    if (loaded.status == LoadStatus::NotAPackage) return AddResult::NotAPackage;
    // Nothing has been changed up to here, so a refused package leaves the slots and the source
    // shown before intact.
    if (slot == 0) {
        SourceSlots.push_back(package);
        slot = SourceSlots.size() - 1;
    }
    CurrentSourceSlot = slot;
    SourceRecords = std::move(loaded.catalogue);
    SourceNamePool = std::move(loaded.namePool);
    return AddResult::Added;
}

AddResult Composition::addSourceEntries(const std::vector<std::size_t>& rows) {
    if (CurrentSourceSlot == 0) return AddResult::Added;
    std::size_t valid = 0;
    // Counts the rows that exist, a repeated row once per mention, just as the loop below appends
    // them. The limit is then checked for the whole batch: 2040 items and 9 valid rows make 2049,
    // and none is added.
    for (std::size_t k : rows)
        valid += k < SourceRecords.count();
    if (ComposedCount() + valid > kMaxComposedItems) return AddResult::ItemsFull;
    const std::string packageName = SourceSlots[CurrentSourceSlot].filename().string();
    for (std::size_t k : rows) {
        if (k >= SourceRecords.count()) continue;
        const EntryRecord& e = SourceRecords.entries[k];
        ComposedRecords.push_back({std::string(sourceName(k)), e.Offset, e.Length, e.Extra});
        // The slot number itself is the origin; at most 31, it cannot meet kPreparedBase or
        // kLooseFile.
        ComposedOrigins.push_back(OriginCode(CurrentSourceSlot));
        std::string row = text::GbkToUtf8(sourceName(k)) + "  -- " + packageName;
        row += " , len=" + signedText(e.Length) + ", ofs " + signedText(e.Offset);
        m_rows.push_back({std::move(row), {}, false});
    }
    return AddResult::Added;
}

AddResult Composition::addLooseFile(const std::filesystem::path& file) {
    if (ComposedCount() >= kMaxComposedItems) return AddResult::ItemsFull;
    // A path that cannot be made absolute (no working folder) is kept as given.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    // On failure absolute() returns an empty path, which must not replace the one given.
    if (ec) full = file;
    full = full.lexically_normal();
    ComposedRecords.push_back({full.string(), 0, 0, 0});
    ComposedOrigins.push_back(kLooseFile);
    std::string folder = full.parent_path().string();
    // The root folder already ends in a slash and stays "/", while "/home/a" becomes "/home/a/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    m_rows.push_back({full.filename().string(), std::move(folder), true});
    return AddResult::Added;
}

void Composition::removeItems(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Erasing from the highest row down keeps the remaining indices valid. Rows {5, 2, 5} become
    // {2, 5}; 5 goes first and 2 still names the same item. Without unique, the second 5 would
    // remove the item that moved into its place.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= ComposedCount()) continue;
        const auto at = std::ptrdiff_t(*it);
        ComposedRecords.erase(ComposedRecords.begin() + at);
        ComposedOrigins.erase(ComposedOrigins.begin() + at);
        m_rows.erase(m_rows.begin() + at);
    }
}

void Composition::clearItems() {
    ComposedRecords.clear();
    ComposedOrigins.clear();
    m_rows.clear();
}

std::string Composition::composedRowText(std::size_t k, std::string_view pathWord) const {
    if (k >= m_rows.size()) return {};
    const Row& row = m_rows[k];
    // A loose row is put together on each call, so it follows the language of pathWord; a source
    // row was fixed when it was added.
    if (!row.loose) return row.text;
    return row.text + "  -- " + std::string(pathWord) + "  " + row.folder;
}

std::string Composition::sourceRowText(std::size_t k) const {
    if (k >= SourceRecords.count()) return {};
    const EntryRecord& e = SourceRecords.entries[k];
    return text::GbkToUtf8(sourceName(k)) + " , len=" + signedText(e.Length) + ", ofs " +
           signedText(e.Offset);
}

}  // namespace pakscope::builder
