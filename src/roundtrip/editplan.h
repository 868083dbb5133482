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
#include <vector>

namespace pakscope::roundtrip {

struct EditRow {
    builder::PlanItem item;
    // Names the entry for as long as the plan lives, through renames, replacements and the
    // removal of other rows: the catalogue entries are 1, 2, ... in order, added files follow.
    std::uint64_t id = 0;
    bool renamed = false;
    bool replaced = false;
    bool added = false;
    std::uint64_t contentSize = 0;  // replaced or added: the new content's bytes

    // Its content is the open package's stored bytes, untouched.
    [[nodiscard]] bool kept() const { return !replaced && !added; }
    // Bytes the entry will take in the package, when known before saving.
    [[nodiscard]] std::optional<std::uint64_t> storedSize() const;
};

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

    // The opened package's own bytes changed since the plan was made (written over in place):
    // its size or modification time differ, or its header, info block and index read
    // otherwise. Saving then would mix the old catalogue with new bytes.
    [[nodiscard]] bool packageChanged() const;

    [[nodiscard]] const std::vector<EditRow>& rows() const { return m_rows; }
    [[nodiscard]] bool modified() const { return m_modified; }

    // New content for a row: from a file, or bytes in memory. False for a row out of range.
    bool replace(std::size_t row, builder::ItemSource content, std::uint64_t size);
    bool rename(std::size_t row, std::string gbkName);
    // Removes the rows given (any order, repeats ignored); the count removed.
    std::size_t remove(std::vector<std::size_t> rows);
    void add(const std::filesystem::path& file, std::string gbkName, std::uint64_t size);

    // What WritePlan writes.
    [[nodiscard]] builder::PackagePlan plan() const;

private:
    std::vector<EditRow> m_rows;
    PackageInfoBlock m_info{};
    HeaderSizeRule m_rule = HeaderSizeRule::IndexMinus8;
    bool m_modified = false;
    std::uint64_t m_lastId = 0;  // the id of the row made last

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
    std::optional<Stamp> m_stamp;
};

// Random access to a row's content: the stored bytes for a kept row, the new content otherwise.
struct ContentView {
    std::unique_ptr<ByteSource> source;  // null when the content cannot be read
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
[[nodiscard]] ContentView OpenContent(const builder::ItemSource& content);

}  // namespace pakscope::roundtrip
