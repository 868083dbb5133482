/*
 * Takes a packing from composition to finished file. WritePackage checks the header numbers, has
 * BuildIndex lay out the index and prepare the loose files, turns the rows into plan items with
 * ComposedPlanItems and passes it all to WriteLaidOut. The order matters, as the plan items draw
 * on the layout, and a failure or cancel in an earlier step returns before WriteLaidOut is called.
 */
#include "writer.h"

#include "laidoutwriter.h"
#include "planfailure.h"
#include "text/integer.h"

namespace pakscope::builder {

std::vector<PlanItem> ComposedPlanItems(const Composition& composition, const IndexLayout& layout) {
    std::vector<PlanItem> items(composition.ComposedCount());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ComposedRecord& record = composition.ComposedRecords[k];
        const OriginCode origin = composition.ComposedOrigins[k];
        PlanItem& item = items[k];
        item.Name = record.Name;
        item.Extra = record.Extra;
        item.label = record.Name;
        // The origin code picks the source: below kPreparedBase it is a source slot number,
        // kLooseFile means the file itself, and anything else is kPreparedBase plus a prepared
        // slot, so kPreparedBase + 2 reads PreparedCopies[2]. kLooseFile must be tested before
        // that subtraction.
        if (origin < kPreparedBase) {
            // A slot that names no package reads as nothing, and so as short.
            const std::filesystem::path source = origin < composition.SourceSlots.size()
                                                     ? composition.SourceSlots[origin]
                                                     : std::filesystem::path();
            item.source = ItemSource::range(source, record.Offset, record.Length);
        } else if (origin == kLooseFile) {
            // A loose gzip file, taken whole through the descriptor it was examined by.
            const auto& whole = k < layout.wholeFiles.size() ? layout.wholeFiles[k] : nullptr;
            item.source =
                whole ? ItemSource::file(whole, record.Name) : ItemSource::file(record.Name);
        } else {
            const std::size_t slot = origin - kPreparedBase;
            item.source = ItemSource::copy(
                slot < layout.PreparedCopies.size() ? layout.PreparedCopies[slot] : nullptr);
        }
    }
    return items;
}

WriteResult WritePackage(Composition& composition, const HeaderFields& fields,
                         const std::filesystem::path& out, Diagnostics& debug,
                         const Progress& progress) {
    using Status = WriteResult::Status;
    RemoveLeftWorkFolders();
    // The numbers are checked before anything is prepared or written.
    const InfoBlockResult info = FillInfoBlock(fields);
    if (!info.block)
        return failed(Status::BadNumber, 0, text::NotValidIntegerMessage(info.badNumber),
                      ItemProblem::None, info.badNumber);

    // One progress range: the loose files to prepare, then every item written.
    const std::size_t rows = composition.ComposedCount();
    // A loose file counts twice, once prepared and once written: 5 rows with 2 loose files give a
    // total of 7, where preparing covers the first 2 and writing goes on from 2 to 7.
    std::size_t loose = 0;
    for (const OriginCode origin : composition.ComposedOrigins)
        loose += origin >= kPreparedBase;
    const Progress preparing = [&](std::size_t done, std::size_t) {
        // Without a progress callback the answer is always to go on.
        return !progress || progress(done, loose + rows);
    };
    const std::function<bool(std::size_t)> keepGoing = [&](std::size_t written) {
        return !progress || progress(loose + written, loose + rows);
    };

    IndexLayout layout = BuildIndex(composition, debug, preparing);
    if (layout.cancelled) return failed(Status::Cancelled, 0, "cancelled");
    if (!layout.ok) {
        // failedItem is checked against the rows before it is used as an index; outside them the
        // detail stays empty.
        WriteResult r =
            failed(Status::ItemFailed, layout.failedItem, layout.error, layout.problem,
                   layout.failedItem < rows ? composition.ComposedRecords[layout.failedItem].Name
                                            : std::string());
        r.poolBytes = layout.poolBytes;
        return r;
    }
    // Reports the preparation as done and gives a last chance to stop before WriteLaidOut begins.
    if (!keepGoing(0)) return failed(Status::Cancelled, 0, "cancelled");
    return WriteLaidOut(layout.NewHeader, *info.block, layout.IndexBuffer,
                        ComposedPlanItems(composition, layout), layout.Sizes, out, debug,
                        keepGoing);
}

}  // namespace pakscope::builder
