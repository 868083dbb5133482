/*
 * Keeps a package's entries as rows that can be edited in memory and turns them into the plan the
 * builder writes. Two lists drive it: the rows as edited and the rows as on disk, matched by id.
 * Ids and content numbers come from one counter, so equal content numbers mean the same bytes.
 * Edits change rows first and then measure them against the disk list, which sets the flags and,
 * for unchanged content, restores the stored source. A stamp of the opened file, taken when the
 * plan is made, later shows whether its bytes were changed underneath.
 */
#include "editplan.h"

#include "gzipbridge/engine.h"
#include "package/rawindex.h"

#include <algorithm>
#include <array>

#include <sys/stat.h>

namespace pakscope::roundtrip {
namespace {

// A prepared copy (bytes in memory or a private file) as a byte source.
class CopySource final : public ByteSource {
public:
    explicit CopySource(std::shared_ptr<const builder::PreparedCopy> copy)
        : m_copy(std::move(copy)) {}
    std::uint64_t size() const override { return m_copy->size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        const std::int64_t n = m_copy->readAt(out, offset);
        return n > 0 ? std::size_t(n) : 0;
    }

private:
    // Shared ownership keeps the copy readable for as long as a view uses it, even when the row
    // has since been removed or given other content.
    std::shared_ptr<const builder::PreparedCopy> m_copy;
};

// A file opened earlier and shared, as a byte source.
class HeldFileSource final : public ByteSource {
public:
    explicit HeldFileSource(std::shared_ptr<const files::RegularFile> file)
        : m_file(std::move(file)) {}
    std::uint64_t size() const override { return m_file->size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        const std::int64_t n = m_file->readAt(out, offset);
        // ByteSource has no way to report an error, so a failed read counts as zero bytes.
        return n > 0 ? std::size_t(n) : 0;
    }

private:
    std::shared_ptr<const files::RegularFile> m_file;
};

// Reads just the first two bytes of the content. Content that cannot be opened, or is shorter than
// two bytes, counts as not gzip.
bool startsWithGzip(const builder::ItemSource& content) {
    ContentView view = OpenContent(content);
    std::array<std::uint8_t, 2> head{};
    return view.source && view.length >= 2 && view.source->read(view.offset, head) == 2 &&
           LooksLikeGzip(head);
}

}  // namespace

std::optional<std::uint64_t> EditRow::storedSize() const {
    if (kept()) return item.source.length;
    // Bytes stored as they are take their own length; with GzipUnlessGzip the size depends on the
    // compression, so it stays unknown until the save.
    if (item.stored == builder::Storage::AsIs) return contentSize;
    return std::nullopt;
}

EditPlan EditPlan::Of(std::shared_ptr<const files::RegularFile> opened,
                      const std::filesystem::path& package, const LoadedPackage& loaded) {
    EditPlan plan;
    for (std::size_t k = 0; k < loaded.catalogue.count(); ++k) {
        const EntryRecord& e = loaded.catalogue.entries[k];
        EditRow row;
        row.item.Name = std::string(loaded.name(k));
        row.item.Extra = e.Extra;
        row.item.source = builder::ItemSource::range(opened, package, e.Offset, e.Length);
        row.item.stored = builder::Storage::AsIs;
        row.id = ++plan.m_lastId;
        // An untouched entry's content number equals its id; a replacement later draws a fresh
        // number, which is how measure tells the two apart.
        row.content = row.id;
        row.contentSize = e.Length;
        plan.m_rows.push_back(std::move(row));
    }
    // This copy is the baseline for measure and measureAll; edits leave it alone.
    plan.m_onDisk = plan.m_rows;
    for (std::size_t k = 0; k < plan.m_onDisk.size(); ++k)
        plan.m_onDiskPlace[plan.m_onDisk[k].id] = k;
    // With no open file the rows are still listed, but the info block stays zero, the rule stays
    // at its default and there is no stamp.
    if (!opened || !opened->ok()) return plan;
    OpenedFileSource file(*opened);
    (void)file.read(kHeaderBytes, plan.m_info);
    // The HeaderSize convention counts the bytes the catalogue's entries take of the index.
    const std::uint64_t indexBytes = ReadRawIndex(*opened, loaded, loaded.catalogue.count()).bytes;
    plan.m_rule = DetectHeaderSizeRule(loaded.header, indexBytes);
    // The index as the walk read it, with the few bytes past its end the walk may look at.
    const std::uint64_t walked = std::max(indexBytes, loaded.indexLength) + 16;
    if (auto stamp = stampOf(*opened, loaded.header.InfoOffset,
                             std::min<std::uint64_t>(walked, kMaxIndexRead)))
        plan.m_stamp = std::make_shared<const Stamp>(std::move(*stamp));
    // Moved last, because the reads above still dereference it; the rows hold their own
    // references.
    plan.m_opened = std::move(opened);
    return plan;
}

EditPlan EditPlan::Of(std::shared_ptr<const files::RegularFile> opened,
                      const std::filesystem::path& package, const LoadedPackage& loaded,
                      const EditPlan& written) {
    EditPlan plan = Of(std::move(opened), package, loaded);
    // The rows must agree in count, name and Extra, place by place. All are checked before a
    // number is taken over, so a mismatch returns the plan with its fresh ids intact.
    const auto same = [&](std::size_t k) {
        return plan.m_rows[k].item.Name == written.m_rows[k].item.Name &&
               plan.m_rows[k].item.Extra == written.m_rows[k].item.Extra;
    };
    if (plan.m_rows.size() != written.m_rows.size()) return plan;
    for (std::size_t k = 0; k < plan.m_rows.size(); ++k)
        if (!same(k)) return plan;
    // The fresh ids must go first. If row 2 of three was removed before the save, the written ids
    // are 1 and 3 while the fresh ones are 1 and 2; a leftover 2 would make a later undo of the
    // removal take that row for one on disk.
    plan.m_onDiskPlace.clear();
    for (std::size_t k = 0; k < plan.m_rows.size(); ++k) {
        plan.m_rows[k].id = written.m_rows[k].id;
        plan.m_rows[k].content = written.m_rows[k].content;
        // The baseline takes the same numbers, so content that was a replacement before the save
        // now counts as the package's own.
        plan.m_onDisk[k].id = written.m_rows[k].id;
        plan.m_onDisk[k].content = written.m_rows[k].content;
        plan.m_onDiskPlace[plan.m_onDisk[k].id] = k;
    }
    // Recorded steps may hold any number given out before the save, so counting goes on from the
    // higher value and none is reused.
    plan.m_lastId = std::max(plan.m_lastId, written.m_lastId);
    plan.m_carriedOver = true;
    return plan;
}

EditPlan EditPlan::Of(const std::filesystem::path& package, const LoadedPackage& loaded) {
    auto opened = std::make_shared<const files::RegularFile>(package);
    // A file that did not open is passed as null, and OpenContent then opens the path instead.
    return Of(opened->ok() ? std::move(opened) : nullptr, package, loaded);
}

std::optional<EditPlan::Stamp> EditPlan::stampOf(const files::RegularFile& file,
                                                 std::uint64_t indexAt, std::uint64_t indexBytes) {
    struct stat st {};
    // Asks the descriptor, not the path, so another file taking the name does not alter the stamp.
    if (::fstat(file.fd(), &st) != 0) return std::nullopt;
    Stamp stamp;
    stamp.size = std::uint64_t(st.st_size);
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    // Clamps the range to the file's size before allocating: with size 1000, at 900 and 300 bytes
    // wanted, it reads 100. A start at or past the end gives an empty part.
    const auto readPart = [&](std::uint64_t at, std::uint64_t bytes) {
        std::vector<std::uint8_t> part(
            std::size_t(at < stamp.size ? std::min(bytes, stamp.size - at) : 0));
        const std::int64_t n = file.readAt(part, at);
        part.resize(n > 0 ? std::size_t(n) : 0);
        return part;
    };
    stamp.head = readPart(0, kHeaderBytes + kInfoBlockBytes);
    stamp.indexAt = indexAt;
    stamp.index = readPart(indexAt, indexBytes);
    return stamp;
}

bool EditPlan::packageChanged() const {
    if (!m_opened || !m_stamp) return false;
    // Reads again as many index bytes as the stamp holds, not the length first asked for, so both
    // cover the same range. A failed fstat counts as a change.
    const std::optional<Stamp> now = stampOf(*m_opened, m_stamp->indexAt, m_stamp->index.size());
    return !now || now->size != m_stamp->size || now->modifiedSeconds != m_stamp->modifiedSeconds ||
           now->modifiedNanoseconds != m_stamp->modifiedNanoseconds || now->head != m_stamp->head ||
           now->index != m_stamp->index;
}

bool EditPlan::replace(std::size_t row, builder::ItemSource content, std::uint64_t size) {
    if (row >= m_rows.size()) return false;
    EditRow& r = m_rows[row];
    // Stored bytes taken as they are give way to content stored the same way: a gzip entry
    // takes the new content compressed, or whole when the new file is gzip data already (as
    // the builder takes a loose file).
    if (r.item.source.kind == builder::ItemSource::Kind::PackageRange &&
        r.item.stored == builder::Storage::AsIs)
        r.item.stored = startsWithGzip(r.item.source) ? builder::Storage::GzipUnlessGzip
                                                      : builder::Storage::AsIs;
    // The source may change only now, since the gzip test above reads the old stored bytes.
    r.item.source = std::move(content);
    r.content = ++m_lastId;
    r.contentSize = size;
    measure(r);
    measureAll();
    return true;
}

bool EditPlan::rename(std::size_t row, std::string gbkName) {
    if (row >= m_rows.size()) return false;
    // An unchanged name counts as success and needs no measuring.
    if (m_rows[row].item.Name == gbkName) return true;
    m_rows[row].item.Name = std::move(gbkName);
    measure(m_rows[row]);
    measureAll();
    return true;
}

std::size_t EditPlan::remove(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::size_t removed = 0;
    // Goes from the highest place down, so an erase does not shift the places still to come: {3,
    // 1, 3} becomes {1, 3}, then 3 and 1 are erased.
    for (auto k = rows.rbegin(); k != rows.rend(); ++k) {
        if (*k >= m_rows.size()) continue;
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(*k));
        ++removed;
    }
    measureAll();
    return removed;
}

void EditPlan::add(const std::filesystem::path& file, std::string gbkName, std::uint64_t size) {
    add(builder::ItemSource::file(file), std::move(gbkName), size);
}

void EditPlan::add(builder::ItemSource content, std::string gbkName, std::uint64_t size) {
    EditRow row;
    row.item.Name = std::move(gbkName);
    row.item.source = std::move(content);
    row.item.stored = builder::Storage::GzipUnlessGzip;
    row.contentSize = size;
    row.id = ++m_lastId;
    row.content = row.id;
    // The new id is not in the on-disk map, so measure marks the row as added.
    measure(row);
    m_rows.push_back(std::move(row));
    measureAll();
}

PlacedRows EditPlan::rowsAt(std::vector<std::size_t> places) const {
    // Ascending order without repeats is what exchange relies on when it puts rows back.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    PlacedRows out;
    for (const std::size_t k : places)
        if (k < m_rows.size()) out.emplace_back(k, m_rows[k]);
    return out;
}

std::optional<std::size_t> EditPlan::exchange(const PlacedRows& out, const PlacedRows& in) {
    std::vector<std::uint64_t> gone;
    for (const auto& [place, row] : out)
        gone.push_back(row.id);
    // Rows are matched by id because their places may have moved since the step was recorded.
    std::erase_if(m_rows, [&](const EditRow& r) {
        return std::find(gone.begin(), gone.end(), r.id) != gone.end();
    });
    std::optional<std::size_t> first;
    for (const auto& [place, row] : in) {
        // Places are final positions, so inserting in ascending order restores them: b at 1 and d
        // at 3 turn a, c, e into a, b, c, d, e. A place past the end is clamped to the end.
        const std::size_t at = std::min(place, m_rows.size());
        EditRow& put = *m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), row);
        // The recorded flags and source may date from before a save, so they are worked out again
        // against the present disk rows.
        measure(put);
        if (!first) first = at;
    }
    measureAll();
    return first;
}

void EditPlan::measure(EditRow& row) const {
    const auto found = m_onDiskPlace.find(row.id);
    row.added = found == m_onDiskPlace.end();
    row.renamed = false;
    row.replaced = false;
    if (row.added) return;
    const EditRow& disk = m_onDisk[found->second];
    row.renamed = row.item.Name != disk.item.Name;
    // Numbers are compared, not bytes: a replacement with identical bytes still counts as
    // replaced, and only the old number makes the row kept again.
    if (row.content != disk.content) {
        row.replaced = true;
        return;
    }
    // The package's own content: read where the file the plan is over holds it now.
    row.item.source = disk.item.source;
    // Replacing may have switched the entry to GzipUnlessGzip; taking it back must return to the
    // stored form.
    row.item.stored = disk.item.stored;
    row.contentSize = disk.contentSize;
}

void EditPlan::measureAll() {
    // Differing counts settle the answer and skip the loop, so the index into m_onDisk stays in
    // range. Comparing ids place by place also catches a changed order.
    m_modified = m_rows.size() != m_onDisk.size();
    for (std::size_t k = 0; k < m_rows.size() && !m_modified; ++k)
        m_modified = m_rows[k].id != m_onDisk[k].id || !m_rows[k].kept() || m_rows[k].renamed;
}

builder::PackagePlan EditPlan::plan() const {
    builder::PackagePlan out;
    out.InfoBlock = m_info;
    out.headerSize = m_rule;
    for (const EditRow& row : m_rows)
        out.items.push_back(row.item);
    return out;
}

// Prefers the file already opened over the path. The caller must test source before reading, since
// a package range sets offset and length even when the open failed.
ContentView OpenContent(const builder::ItemSource& content) {
    ContentView view;
    switch (content.kind) {
    case builder::ItemSource::Kind::PackageRange:
        if (content.opened)
            view.source = std::make_unique<HeldFileSource>(content.opened);
        else
            view.source = FileSource::open(content.path);
        view.offset = content.offset;
        view.length = content.length;
        break;
    case builder::ItemSource::Kind::File:
        if (content.opened)
            view.source = std::make_unique<HeldFileSource>(content.opened);
        else
            view.source = FileSource::open(content.path);
        // A loose file's length is taken when it is opened here, not from the row's contentSize.
        if (view.source) view.length = view.source->size();
        break;
    case builder::ItemSource::Kind::Bytes:
        if (content.bytes) {
            view.source = std::make_unique<CopySource>(content.bytes);
            view.length = content.bytes->size();
        }
        break;
    }
    return view;
}

}  // namespace pakscope::roundtrip
