#pragma once
// Changes to an open package, held as a plan until they are saved: one row per entry of the
// package to be written, in its order. A row whose content is kept takes its stored bytes from
// the open package as they are; a replaced row keeps the way its entry was stored (gzip data
// stays gzip, anything else stays plain); an added file is compressed unless it is gzip data
// already. The info block and the HeaderSize convention of the open package go with the plan,
// so saving an unchanged plan gives the package back byte for byte.

#include "builder/packageplan.h"
#include "package/headersize.h"
#include "package/loader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pakscope::roundtrip {

struct EditRow {
    builder::PlanItem item;
    // Names the entry for as long as the plan lives, through renames, replacements, the
    // removal of other rows and saves: the catalogue entries are 1, 2, ... in order, added
    // files follow.
    std::uint64_t id = 0;
    // Names the row's content: a replacement takes a new number, and taking it back brings the
    // old one, so a row whose number is the package's own holds the package's stored bytes.
    std::uint64_t content = 0;
    // Measured against the package the plan is over, as it is on disk.
    bool renamed = false;
    bool replaced = false;          // its content is not that entry's stored bytes
    bool added = false;             // no entry of the package on disk is this row
    std::uint64_t contentSize = 0;  // the content's bytes

    // Its content is the open package's stored bytes, untouched.
    [[nodiscard]] bool kept() const { return !replaced && !added; }
    // Bytes the entry will take in the package, when known before saving.
    [[nodiscard]] std::optional<std::uint64_t> storedSize() const;
};

// Rows with their places in the plan, in the order of their places.
using PlacedRows = std::vector<std::pair<std::size_t, EditRow>>;

class EditPlan {
public:
    EditPlan() = default;
    // The package as it is on disk: every entry kept. The kept rows read the file opened
    // (`opened`, read at `package`'s name before), never the name again, so their bytes stay
    // those the catalogue describes when another file takes the name.
    [[nodiscard]] static EditPlan Of(std::shared_ptr<const files::RegularFile> opened,
                                     const std::filesystem::path& package,
                                     const LoadedPackage& loaded);
    [[nodiscard]] static EditPlan Of(const std::filesystem::path& package,
                                     const LoadedPackage& loaded);
    // The package `written` was just saved as, opened again: its rows keep the ids and content
    // numbers of `written`'s, so steps recorded over `written` apply to it. Fresh ids when the
    // package read does not hold `written`'s rows (carriedOver() says which).
    [[nodiscard]] static EditPlan Of(std::shared_ptr<const files::RegularFile> opened,
                                     const std::filesystem::path& package,
                                     const LoadedPackage& loaded, const EditPlan& written);
    [[nodiscard]] bool carriedOver() const { return m_carriedOver; }

    // The opened package's own bytes changed since the plan was made (written over in place):
    // its size or modification time differ, or its header, info block and index read
    // otherwise. Saving then would mix the old catalogue with new bytes.
    [[nodiscard]] bool packageChanged() const;

    [[nodiscard]] const std::vector<EditRow>& rows() const { return m_rows; }
    // The plan would write something else than the package on disk: a row changed, added or
    // removed, or the rows in another order.
    [[nodiscard]] bool modified() const { return m_modified; }

    // New content for a row: from a file, or bytes in memory. False for a row out of range.
    bool replace(std::size_t row, builder::ItemSource content, std::uint64_t size);
    bool rename(std::size_t row, std::string gbkName);
    // Removes the rows given (any order, repeats ignored); the count removed.
    std::size_t remove(std::vector<std::size_t> rows);
    void add(const std::filesystem::path& file, std::string gbkName, std::uint64_t size);
    // The same for a file opened already; the save reads it through that descriptor.
    void add(builder::ItemSource content, std::string gbkName, std::uint64_t size);

    // The rows at the places given (any order, repeats and places out of range ignored), as
    // they are now: what a step keeps to take a change back or make it again.
    [[nodiscard]] PlacedRows rowsAt(std::vector<std::size_t> places) const;
    // Takes out the rows with the ids of `out`, then puts the rows of `in` at their places: a
    // change taken back (out: the rows after it, in: the rows before) or made again. A row
    // whose content is the package's own takes its stored bytes from the file the plan is over
    // now. The place of the first row put in, if any.
    std::optional<std::size_t> exchange(const PlacedRows& out, const PlacedRows& in);

    // What WritePlan writes.
    [[nodiscard]] builder::PackagePlan plan() const;

private:
    // Marks the row against the package on disk, taking the package's stored bytes when its
    // content is theirs.
    void measure(EditRow& row) const;
    void measureAll();

    std::vector<EditRow> m_rows;
    // The rows as the package on disk holds them, and the place of each id among them.
    std::vector<EditRow> m_onDisk;
    std::unordered_map<std::uint64_t, std::size_t> m_onDiskPlace;
    PackageInfoBlock m_info{};
    HeaderSizeRule m_rule = HeaderSizeRule::IndexMinus8;
    bool m_modified = false;
    bool m_carriedOver = false;
    std::uint64_t m_lastId = 0;  // the id or content number made last

    // What the opened package looked like when the plan was made.
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::vector<std::uint8_t> head;   // header and info block as read then
        std::uint64_t indexAt = 0;        // InfoOffset
        std::vector<std::uint8_t> index;  // the index as read then
    };
    [[nodiscard]] static std::optional<Stamp>
    stampOf(const files::RegularFile& file, std::uint64_t indexAt, std::uint64_t indexBytes);
    std::shared_ptr<const files::RegularFile> m_opened;
    std::shared_ptr<const Stamp> m_stamp;
};

// Random access to a row's content: the stored bytes for a kept row, the new content otherwise.
struct ContentView {
    std::unique_ptr<ByteSource> source;  // null when the content cannot be read
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
[[nodiscard]] ContentView OpenContent(const builder::ItemSource& content);

}  // namespace pakscope::roundtrip
