// A plan made ready for the writer: what is to be compressed is compressed, every size known.
#include "packageplan.h"
#include "indexlayout.h"
#include "laidoutwriter.h"
#include "planfailure.h"

#include "gzipbridge/engine.h"
#include "regularfile.h"

#include <optional>

namespace pakscope::builder {

// The length is only recorded here; the writer compares the range with the package's real size
// before copying from it.
ItemSource ItemSource::range(std::filesystem::path package, std::uint64_t offset,
                             std::uint64_t length) {
    ItemSource s;
    s.kind = Kind::PackageRange;
    s.path = std::move(package);
    s.offset = offset;
    s.length = length;
    return s;
}

// With `opened` set, the writer reads through that handle and uses the path only in its messages.
ItemSource ItemSource::range(std::shared_ptr<const files::RegularFile> opened,
                             std::filesystem::path package, std::uint64_t offset,
                             std::uint64_t length) {
    ItemSource s = range(std::move(package), offset, length);
    s.opened = std::move(opened);
    return s;
}

ItemSource ItemSource::file(std::filesystem::path path) {
    ItemSource s;
    s.kind = Kind::File;
    s.path = std::move(path);
    return s;
}

ItemSource ItemSource::file(std::shared_ptr<const files::RegularFile> opened,
                            std::filesystem::path path) {
    ItemSource s = file(std::move(path));
    s.opened = std::move(opened);
    return s;
}

ItemSource ItemSource::memory(std::vector<std::uint8_t> bytes) {
    return copy(std::make_shared<const PreparedCopy>(std::move(bytes)));
}

// The copy is shared, not duplicated. A null one counts as 0 bytes in WritePlan and fails as an
// item in the writer.
ItemSource ItemSource::copy(std::shared_ptr<const PreparedCopy> copy) {
    ItemSource s;
    s.kind = Kind::Bytes;
    s.bytes = std::move(copy);
    return s;
}

// Works in four steps: compress what the plan asks for, learn every item's size, lay out the
// index, write. The order is fixed, since offsets depend on the final sizes and the writer demands
// exactly those sizes.
WriteResult WritePlan(const PackagePlan& plan, const std::filesystem::path& out, Diagnostics& debug,
                      const Progress& progress) {
    using Status = WriteResult::Status;
    RemoveLeftWorkFolders();
    // A working copy: sources are swapped for their compressed forms and `stored` becomes AsIs,
    // while the caller's plan stays as it was.
    std::vector<PlanItem> items = plan.items;
    const std::size_t rows = items.size();

    // Files to compress go to the preparation in two groups (always, and unless gzip); bytes in
    // memory are compressed here.
    std::vector<std::size_t> always, unlessGzip;
    std::size_t toPrepare = 0;
    Gzipper gzip;  // one encoder for every item in memory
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
            // Storage::Gzip compresses even bytes that are already gzip; the other mode leaves
            // such bytes as they are.
            if (item.stored == Storage::Gzip || !LooksLikeGzip(bytes))
                item.source = ItemSource::memory(gzip.run(bytes));
            item.stored = Storage::AsIs;
        } else {
            // Reached by package ranges and by a Bytes source with no bytes behind it.
            return failed(Status::ItemFailed, k,
                          "only files and bytes in memory can be compressed: " + labelOf(item),
                          ItemProblem::CannotCompress, labelOf(item));
        }
    }
    std::size_t prepared = 0;
    // Prepares one group and puts the results back into `items`; p.files[i] belongs to the item at
    // group[i]. Nothing is returned on success, and a result to hand on when the run must end.
    const auto prepareGroup = [&](const std::vector<std::size_t>& group,
                                  bool keepGzip) -> std::optional<WriteResult> {
        if (group.empty()) return std::nullopt;
        std::vector<LooseFile> paths;
        for (const std::size_t k : group)
            paths.push_back({items[k].source.path, items[k].source.opened});
        // The preparation's own total is ignored, so the caller sees one scale for the whole run.
        // With 3 files to compress among 10 items the total is 13: preparing covers 0 to 3,
        // writing 3 to 13.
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
            // Without a copy the file is taken whole. A handle the plan already had is kept;
            // otherwise the one from the preparation is used, so the writer need not open the path
            // again.
            if (f.copy)
                item.source = ItemSource::copy(f.copy);
            else if (!item.source.opened)
                item.source.opened = f.whole;
            item.stored = Storage::AsIs;
        }
        // Moves the starting point on, so the second group's progress continues where the first
        // ended.
        prepared += group.size();
        return std::nullopt;
    };
    if (auto r = prepareGroup(always, false)) return *r;
    if (auto r = prepareGroup(unlessGzip, true)) return *r;

    // Every item is now taken as it is: its size is its source's.
    std::vector<IndexItem> entries(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        const ItemSource& src = items[k].source;
        std::uint64_t size = 0;
        if (src.kind == ItemSource::Kind::PackageRange) {
            size = src.length;
        } else if (src.kind == ItemSource::Kind::Bytes) {
            size = src.bytes ? src.bytes->size() : 0;
        } else {
            // Opened here when not before; the writer then reads this very descriptor.
            if (!src.opened) items[k].source.opened = std::make_shared<RegularFile>(src.path);
            // Read from `items` after the line above may have filled it in. The size taken here is
            // compared again by the writer, which fails the item if the file has changed since.
            const RegularFile& in = *items[k].source.opened;
            if (!in.ok()) return refusedFile(k, in, src.path, labelOf(items[k]));
            size = in.size();
        }
        entries[k] = IndexItem{items[k].Name, size, items[k].Extra};
    }
    const IndexLayout layout = LayOutIndex(entries, plan.headerSize, {}, plan.keepLongNames);
    if (!layout.ok) {
        // With no rows there is no item to name, so the label is left out rather than indexing an
        // empty vector.
        WriteResult r = failed(
            Status::ItemFailed, layout.failedItem,
            layout.error + ": " + (rows ? labelOf(items[layout.failedItem]) : ""), layout.problem);
        r.poolBytes = layout.poolBytes;
        return r;
    }

    const std::function<bool(std::size_t)> keepGoing = [&](std::size_t written) {
        return !progress || progress(toPrepare + written, toPrepare + rows);
    };
    // Asked once before the writer starts, so a stop at this point comes before any output file is
    // made.
    if (!keepGoing(0)) return failed(Status::Cancelled, 0, "cancelled");
    return WriteLaidOut(layout.NewHeader, plan.InfoBlock, layout.IndexBuffer, items, layout.Sizes,
                        out, debug, keepGoing);
}

}  // namespace pakscope::builder
