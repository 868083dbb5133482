#include "packageplan.h"

#include "files/tempfile.h"
#include "gzipbridge/engine.h"
#include "regularfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace pakscope::builder {
namespace {

// The package goes to a hidden file beside the target, put in its place once complete. The
// first failure is kept; later writes are skipped.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::filesystem::path& target)
        : m_target(target),
          m_file(files::TempFile::create(target.parent_path(), files::TempFile::Naming::Hidden)) {
        if (!m_file.valid()) m_error = std::strerror(errno);
    }

    [[nodiscard]] bool ok() const { return m_file.valid() && m_error.empty(); }
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] std::uint64_t written() const { return m_written; }
    [[nodiscard]] bool stopped() const { return m_stopped; }

    void write(std::span<const std::uint8_t> bytes) {
        if (!ok()) return;
        if (m_file.write(bytes))
            m_written += bytes.size();
        else
            m_error = std::strerror(errno);
    }

    // Replaces the target, unless keepGoing says stop once the data is on disk: the rename is
    // the one step that changes what the user sees.
    bool commit(const std::function<bool()>& keepGoing) {
        if (!ok()) return false;
        if (!m_file.sync() || !m_file.close()) m_error = std::strerror(errno);
        if (m_error.empty() && !keepGoing()) {
            m_stopped = true;
            return false;
        }
        if (m_error.empty() && !m_file.replace(m_target)) m_error = std::strerror(errno);
        return m_error.empty();
    }

private:
    std::filesystem::path m_target;
    files::TempFile m_file;  // removed when the object goes, unless it was put in place
    std::string m_error;
    std::uint64_t m_written = 0;
    bool m_stopped = false;
};

WriteResult failed(WriteResult::Status status, std::size_t item, std::string message,
                   ItemProblem problem = ItemProblem::None, std::string detail = {}) {
    WriteResult r;
    r.status = status;
    r.failedItem = item;
    r.problem = problem;
    r.message = std::move(message);
    r.detail = std::move(detail);
    return r;
}

enum class Copied { All, Short, Stopped };

// Copies `length` bytes from `offset` of `in` (a RegularFile or a PreparedCopy) to the output,
// a piece at a time.
template <class Source>
Copied copyPieces(const Source& in, std::uint64_t offset, std::uint64_t length, AtomicOutput& file,
                  std::vector<std::uint8_t>& buffer, const std::function<bool()>& keepGoing) {
    while (length > 0 && file.ok()) {
        if (!keepGoing()) return Copied::Stopped;
        if (buffer.empty()) buffer.resize(kCopyPiece);
        const std::size_t piece = std::size_t(std::min<std::uint64_t>(length, buffer.size()));
        const std::int64_t n = in.readAt(std::span(buffer).first(piece), offset);
        if (n != std::int64_t(piece)) return Copied::Short;
        file.write(std::span(buffer).first(piece));
        offset += piece;
        length -= piece;
    }
    return Copied::All;
}

const std::string& labelOf(const PlanItem& item) {
    return item.label.empty() ? item.Name : item.label;
}

// Copies one item's bytes; a failure comes back as a result to return.
std::optional<WriteResult> copyItem(const PlanItem& item, std::size_t k, std::uint32_t size,
                                    AtomicOutput& file, std::vector<std::uint8_t>& buffer,
                                    Diagnostics& debug, const std::function<bool()>& keepGoing) {
    using Status = WriteResult::Status;
    const ItemSource& src = item.source;
    const std::string& label = labelOf(item);
    Copied copied = Copied::All;
    switch (src.kind) {
    case ItemSource::Kind::PackageRange: {
        // Its claimed length is checked against the package before any byte is copied, so a
        // damaged index costs nothing.
        const RegularFile in(src.path);
        const bool fits = in.ok() && src.offset + size <= in.size();
        copied = fits ? copyPieces(in, src.offset, size, file, buffer, keepGoing) : Copied::Short;
        if (copied == Copied::Short) {
            debug.DebugPrint(DebugText("寫出檔案時, 發生錯誤: ") + item.Name);
            if (!in.ok() && in.problem() == RegularFile::Problem::NotRegular)
                return failed(Status::ItemFailed, k, DescribeRefusal(in, src.path),
                              ItemProblem::NotRegular, src.path.string());
            return failed(Status::ItemFailed, k,
                          "entry reads short from " + src.path.string() +
                              " (its package changed or is damaged)",
                          ItemProblem::ReadsShort, src.path.string());
        }
        break;
    }
    case ItemSource::Kind::File: {
        // A file taken whole: it must still be the size it was examined at.
        const RegularFile in(src.path);
        if (!in.ok())
            return failed(Status::ItemFailed, k, DescribeRefusal(in, src.path),
                          in.problem() == RegularFile::Problem::NotRegular
                              ? ItemProblem::NotRegular
                              : ItemProblem::CannotOpen,
                          label);
        copied =
            in.size() == size ? copyPieces(in, 0, size, file, buffer, keepGoing) : Copied::Short;
        if (copied == Copied::Short)
            return failed(Status::ItemFailed, k, label + " changed while packing",
                          ItemProblem::Changed, label);
        break;
    }
    case ItemSource::Kind::Bytes:
        copied =
            src.bytes ? copyPieces(*src.bytes, 0, size, file, buffer, keepGoing) : Copied::Short;
        if (copied == Copied::Short)
            return failed(Status::ItemFailed, k, "cannot read the compressed copy of " + label,
                          ItemProblem::CannotCompress, label);
        break;
    }
    if (copied == Copied::Stopped) return failed(Status::Cancelled, k, "cancelled");
    return std::nullopt;
}

}  // namespace

std::uint32_t HeaderSizeFor(HeaderSizeRule rule, std::uint64_t indexLength) {
    switch (rule) {
    case HeaderSizeRule::IndexMinus8:
        return std::uint32_t(kStandardInfoOffset + indexLength - 8);
    case HeaderSizeRule::IndexMinus4:
        return std::uint32_t(kStandardInfoOffset + indexLength - 4);
    case HeaderSizeRule::Zero:
        break;
    }
    return 0;
}

ItemSource ItemSource::range(std::filesystem::path package, std::uint64_t offset,
                             std::uint64_t length) {
    ItemSource s;
    s.kind = Kind::PackageRange;
    s.path = std::move(package);
    s.offset = offset;
    s.length = length;
    return s;
}

ItemSource ItemSource::file(std::filesystem::path path) {
    ItemSource s;
    s.kind = Kind::File;
    s.path = std::move(path);
    return s;
}

ItemSource ItemSource::memory(std::vector<std::uint8_t> bytes) {
    return copy(std::make_shared<const PreparedCopy>(std::move(bytes)));
}

ItemSource ItemSource::copy(std::shared_ptr<const PreparedCopy> copy) {
    ItemSource s;
    s.kind = Kind::Bytes;
    s.bytes = std::move(copy);
    return s;
}

LaidOutIndex LayOutIndex(
    std::span<const IndexItem> items, HeaderSizeRule rule,
    const std::function<void(const std::vector<std::uint8_t>&, std::uint64_t)>& betweenPasses) {
    LaidOutIndex out;
    std::vector<std::uint8_t>& index = out.IndexBuffer;
    out.offsetFields.resize(items.size(), 0);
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
        const std::string_view cut = item.Name.substr(0, kMaxNameBytes);
        const std::size_t at = index.size();
        index.resize(at + cut.size() + 17, 0);
        PutWord(index, at, std::uint32_t(cut.size() + 1));
        std::copy(cut.begin(), cut.end(), index.begin() + std::ptrdiff_t(at + 4));
        out.offsetFields[k] = std::uint32_t(at + cut.size() + 5);
        PutWord(index, out.offsetFields[k] + 4, std::uint32_t(item.size));
        PutWord(index, out.offsetFields[k] + 8, item.Extra);
        total += item.size + cut.size() + 9;
    }

    const std::uint64_t indexLength = index.size();
    total += indexLength;
    std::uint64_t position = kStandardInfoOffset + indexLength;
    if (total > 0xFFFFFFFFu) {
        out.failedItem = items.empty() ? 0 : items.size() - 1;
        out.problem = ItemProblem::PackageTooLarge;
        out.error = "the package would pass 4 GiB";
        return out;
    }
    if (betweenPasses) betweenPasses(index, position);

    // Second pass: each item's data follows its record's NameLength, name and DataLength.
    std::size_t read = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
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

WriteResult WriteLaidOut(const PackageHeader& header, const PackageInfoBlock& info,
                         const std::vector<std::uint8_t>& index, const std::vector<PlanItem>& items,
                         const std::vector<std::uint32_t>& sizes, const std::filesystem::path& out,
                         Diagnostics& debug,
                         const std::function<bool(std::size_t written)>& progress) {
    using Status = WriteResult::Status;
    std::size_t written = 0;
    const std::function<bool()> keepGoing = [&] { return progress(written); };
    AtomicOutput file(out);
    if (!file.ok())
        return failed(Status::CannotWrite, 0, "cannot write " + out.string() + ": " + file.error(),
                      ItemProblem::None, file.error());
    std::array<std::uint8_t, kHeaderBytes> head{};
    header.store(head);
    file.write(head);
    file.write(info);
    file.write(index);

    std::size_t read = 0;
    std::vector<std::uint8_t> buffer;
    for (std::size_t k = 0; k < items.size() && file.ok(); ++k, written = k) {
        const std::uint32_t l = GetWord(index, read);
        file.write(std::span(index).subspan(read, l + 4));      // NameLength and Name
        file.write(std::span(index).subspan(read + l + 8, 4));  // DataLength = Length
        read += l + 16;
        if (auto problem = copyItem(items[k], k, sizes[k], file, buffer, debug, keepGoing))
            return *problem;
    }
    if (file.ok() && !keepGoing()) return failed(Status::Cancelled, items.size(), "cancelled");
    if (!file.commit(keepGoing)) {
        if (file.stopped()) return failed(Status::Cancelled, items.size(), "cancelled");
        return failed(Status::CannotWrite, 0, "cannot write " + out.string() + ": " + file.error(),
                      ItemProblem::None, file.error());
    }

    WriteResult result;
    result.status = Status::Written;
    result.entries = items.size();
    result.bytes = file.written();
    return result;
}

WriteResult WritePlan(const PackagePlan& plan, const std::filesystem::path& out, Diagnostics& debug,
                      const Progress& progress) {
    using Status = WriteResult::Status;
    std::vector<PlanItem> items = plan.items;
    const std::size_t rows = items.size();

    // Files to compress go to the preparation in two groups (always, and unless gzip); bytes in
    // memory are compressed here.
    std::vector<std::size_t> always, unlessGzip;
    std::size_t toPrepare = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        PlanItem& item = items[k];
        if (item.stored == Storage::AsIs) continue;
        if (item.source.kind == ItemSource::Kind::File) {
            (item.stored == Storage::Gzip ? always : unlessGzip).push_back(k);
            ++toPrepare;
        } else if (item.source.kind == ItemSource::Kind::Bytes && item.source.bytes) {
            std::vector<std::uint8_t> bytes(std::size_t(item.source.bytes->size()));
            if (item.source.bytes->readAt(bytes, 0) != std::int64_t(bytes.size()))
                return failed(Status::ItemFailed, k, "cannot read " + labelOf(item),
                              ItemProblem::CannotOpen, labelOf(item));
            if (item.stored == Storage::Gzip || !LooksLikeGzip(bytes))
                item.source = ItemSource::memory(GzipBytes(bytes));
            item.stored = Storage::AsIs;
        } else {
            return failed(Status::ItemFailed, k,
                          "only files and bytes in memory can be compressed: " + labelOf(item),
                          ItemProblem::CannotCompress, labelOf(item));
        }
    }
    std::size_t prepared = 0;
    const auto prepareGroup = [&](const std::vector<std::size_t>& group,
                                  bool keepGzip) -> std::optional<WriteResult> {
        if (group.empty()) return std::nullopt;
        std::vector<std::filesystem::path> paths;
        for (const std::size_t k : group)
            paths.push_back(items[k].source.path);
        const Progress step = [&](std::size_t done, std::size_t) {
            return !progress || progress(prepared + done, toPrepare + rows);
        };
        Preparation p = PrepareNewFiles(paths, step, keepGzip);
        if (p.cancelled) return failed(Status::Cancelled, 0, "cancelled");
        for (std::size_t i = 0; i < group.size(); ++i) {
            PlanItem& item = items[group[i]];
            const PreparedFile& f = p.files[i];
            if (f.size < 1)
                return failed(Status::ItemFailed, group[i],
                              f.error.empty() ? "cannot prepare " + labelOf(item) : f.error,
                              f.problem == ItemProblem::None ? ItemProblem::CannotOpen : f.problem,
                              labelOf(item));
            if (f.copy) item.source = ItemSource::copy(f.copy);
            item.stored = Storage::AsIs;
        }
        prepared += group.size();
        return std::nullopt;
    };
    if (auto r = prepareGroup(always, false)) return *r;
    if (auto r = prepareGroup(unlessGzip, true)) return *r;

    // Every item is now taken as it is: its size is its source's.
    std::vector<std::uint32_t> sizes(rows);
    std::vector<IndexItem> entries(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        const ItemSource& src = items[k].source;
        std::uint64_t size = 0;
        if (src.kind == ItemSource::Kind::PackageRange) {
            size = src.length;
        } else if (src.kind == ItemSource::Kind::Bytes) {
            size = src.bytes ? src.bytes->size() : 0;
        } else {
            const RegularFile in(src.path);
            if (!in.ok())
                return failed(Status::ItemFailed, k, DescribeRefusal(in, src.path),
                              in.problem() == RegularFile::Problem::NotRegular
                                  ? ItemProblem::NotRegular
                                  : ItemProblem::CannotOpen,
                              labelOf(items[k]));
            size = in.size();
        }
        entries[k] = IndexItem{items[k].Name, size, items[k].Extra};
        sizes[k] = std::uint32_t(size);
    }
    const LaidOutIndex layout = LayOutIndex(entries, plan.headerSize);
    if (!layout.ok)
        return failed(Status::ItemFailed, layout.failedItem,
                      layout.error + ": " + (rows ? labelOf(items[layout.failedItem]) : ""),
                      layout.problem);

    const std::function<bool(std::size_t)> keepGoing = [&](std::size_t written) {
        return !progress || progress(toPrepare + written, toPrepare + rows);
    };
    if (!keepGoing(0)) return failed(Status::Cancelled, 0, "cancelled");
    return WriteLaidOut(layout.NewHeader, plan.InfoBlock, layout.IndexBuffer, items, sizes, out,
                        debug, keepGoing);
}

}  // namespace pakscope::builder
