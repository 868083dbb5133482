/*
 * Turns the composed rows into a laid-out index, preparing loose files on the way. Rows to prepare
 * are gathered in row order, the names are checked against the name pool, the files are prepared
 * together, and a second walk over the rows pairs each loose one with its result. Origins in the
 * composition are rewritten as this goes, so the caller's object changes even when the layout
 * fails.
 */
#include "layout.h"

#include "text/hex.h"

#include <algorithm>
#include <map>

namespace pakscope::builder {
namespace {

std::string fileNamePart(const std::string& path) {
    return LooseFileEntryName(std::filesystem::path(path));
}

}  // namespace

IndexLayout BuildIndex(Composition& composition, Diagnostics& debug, const Progress& progress) {
    IndexLayout layout;
    const std::size_t rows = composition.ComposedCount();

    // Loose files first, all of them at once: their sizes are needed before any offset.
    std::vector<std::filesystem::path> looseFiles;
    for (std::size_t k = 0; k < rows; ++k) {
        // Catches both kLooseFile and the codes an earlier run gave. Each such row adds one path,
        // repeats included, which the later pairing by position relies on.
        if (composition.ComposedOrigins[k] >= kPreparedBase) {
            composition.ComposedOrigins[k] = kLooseFile;  // a later run prepares afresh
            looseFiles.emplace_back(composition.ComposedRecords[k].Name);
        }
    }
    // The names are known before any file is read: a set the name pool cannot hold is refused
    // before anything is compressed.
    {
        // Owns the text that the string views in `named` point at; sized once, so no string moves
        // while it is viewed.
        std::vector<std::string> early(rows);
        std::vector<IndexItem> named(rows);
        for (std::size_t k = 0; k < rows; ++k) {
            const std::string& name = composition.ComposedRecords[k].Name;
            early[k] = composition.ComposedOrigins[k] == kLooseFile ? fileNamePart(name) : name;
            named[k].Name = early[k];
        }
        // Sizes are still 0 here, as the call is made only for the refusal it returns.
        if (!NamePoolFault(NamePoolBytes(named)).empty())
            return LayOutIndex(named, HeaderSizeRule::IndexMinus8);
    }
    Preparation prepared = PrepareNewFiles(looseFiles, progress);
    layout.work = prepared.folder;
    if (prepared.cancelled) {
        layout.cancelled = true;
        layout.error = "cancelled";
        return layout;
    }

    std::vector<std::string> names(rows);
    std::vector<IndexItem> items(rows);
    layout.wholeFiles.resize(rows);
    std::map<const PreparedCopy*, OriginCode> copyCodes;

    // Names and sizes first; the index itself is laid out once every item is known.
    std::size_t nextLoose = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const ComposedRecord& record = composition.ComposedRecords[k];
        std::uint64_t size = 0;
        const bool loose = composition.ComposedOrigins[k] == kLooseFile;
        if (loose) {
            // Results are taken in the order the paths were gathered, so nextLoose advances on
            // loose rows alone.
            const PreparedFile& p = prepared.files[nextLoose++];
            if (p.size < 1) {
                debug.DebugPrint("Error !");
                layout.failedItem = k;
                layout.problem =
                    p.problem == ItemProblem::None ? ItemProblem::CannotOpen : p.problem;
                layout.error = p.error.empty() ? "cannot prepare " + record.Name : p.error;
                return layout;
            }
            // Rows sharing a copy share its code: files a, b, a with one copy for both a's get
            // kPreparedBase + 0, + 1, + 0, and two slots are filled. A file taken whole has no
            // copy and keeps kLooseFile.
            if (p.copy) {
                const auto code = OriginCode(kPreparedBase + layout.PreparedCopies.size());
                const auto [it, fresh] = copyCodes.try_emplace(p.copy.get(), code);
                if (fresh) layout.PreparedCopies.push_back(p.copy);
                composition.ComposedOrigins[k] = it->second;
            }
            if (p.whole) layout.wholeFiles[k] = p.whole;
            names[k] = fileNamePart(record.Name);
            size = std::uint64_t(p.size);
        } else {
            names[k] = record.Name;
            size = record.Length;
        }
        // Lengths in the index are 32-bit words, so a larger size would be cut short when stored.
        if (size > 0xFFFFFFFFu) {
            layout.failedItem = k;
            layout.problem = ItemProblem::TooLarge;
            layout.error = "too large for a package: " + record.Name;
            return layout;
        }
        items[k] = IndexItem{names[k], size, record.Extra};
        // Entry names are GBK already; a loose file's path is turned into GBK for the viewer.
        debug.DebugPrintValue(loose ? DebugText(record.Name) : record.Name, std::int32_t(k), 2);
    }

    IndexLayout laid = LayOutIndex(
        items, HeaderSizeRule::IndexMinus8,
        [&](const std::vector<std::uint8_t>& index, std::uint64_t bodyStart) {
            debug.DebugPrint("** Offset start at $" + text::HexText(std::uint32_t(bodyStart), 8));
            debug.DebugHexDump(index.data(), 0, std::int32_t(index.size()));
        });
    // `laid` is a new object, so what preparation left is moved over before the check of ok; a
    // failed layout carries it too.
    laid.PreparedCopies = std::move(layout.PreparedCopies);
    laid.wholeFiles = std::move(layout.wholeFiles);
    laid.work = std::move(layout.work);
    if (!laid.ok) return laid;
    const std::vector<std::uint8_t>& index = laid.IndexBuffer;
    debug.DebugHexDump(index.data(), 0, std::int32_t(index.size()));
    debug.DebugHexDump(laid.offsetFields.data(), 0, std::int32_t(4 * rows));
    return laid;
}

}  // namespace pakscope::builder
