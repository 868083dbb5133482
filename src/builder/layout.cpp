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
        if (composition.ComposedOrigins[k] >= kPreparedBase) {
            composition.ComposedOrigins[k] = kLooseFile;  // a later run prepares afresh
            looseFiles.emplace_back(composition.ComposedRecords[k].Name);
        }
    }
    Preparation prepared = PrepareNewFiles(looseFiles, progress);
    layout.work = prepared.folder;
    if (prepared.cancelled) {
        layout.cancelled = true;
        layout.error = "cancelled";
        return layout;
    }

    layout.NewHeader.Magic = kMagic;
    layout.NewHeader.InfoOffset = kNewInfoOffset;
    std::uint64_t total = kNewInfoOffset;
    std::vector<std::uint32_t> offsetFields(rows, 0);
    std::vector<std::uint8_t>& index = layout.IndexBuffer;
    layout.Sizes.resize(rows);
    std::map<const PreparedCopy*, OriginCode> copyCodes;

    // First pass: names, lengths and extras; offsets come once the index size is known.
    std::size_t nextLoose = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const ComposedRecord& record = composition.ComposedRecords[k];
        std::string name;
        std::uint64_t size = 0;
        const bool loose = composition.ComposedOrigins[k] == kLooseFile;
        if (loose) {
            const PreparedFile& p = prepared.files[nextLoose++];
            if (p.size < 1) {
                debug.DebugPrint("Error !");
                layout.failedItem = k;
                layout.problem =
                    p.problem == ItemProblem::None ? ItemProblem::CannotOpen : p.problem;
                layout.error = p.error.empty() ? "cannot prepare " + record.Name : p.error;
                return layout;
            }
            if (p.copy) {
                const auto code = OriginCode(kPreparedBase + layout.PreparedCopies.size());
                const auto [it, fresh] = copyCodes.try_emplace(p.copy.get(), code);
                if (fresh) layout.PreparedCopies.push_back(p.copy);
                composition.ComposedOrigins[k] = it->second;
            }
            name = fileNamePart(record.Name);
            size = std::uint64_t(p.size);
        } else {
            name = record.Name;
            size = record.Length;
        }
        if (size > 0xFFFFFFFFu) {
            layout.failedItem = k;
            layout.problem = ItemProblem::TooLarge;
            layout.error = "too large for a package: " + record.Name;
            return layout;
        }
        const std::string_view cut = std::string_view(name).substr(0, kMaxNameBytes);
        const std::size_t at = index.size();
        index.resize(at + cut.size() + 17, 0);
        PutWord(index, at, std::uint32_t(cut.size() + 1));
        std::copy(cut.begin(), cut.end(), index.begin() + std::ptrdiff_t(at + 4));
        offsetFields[k] = std::uint32_t(at + cut.size() + 5);
        PutWord(index, offsetFields[k] + 4, std::uint32_t(size));
        PutWord(index, offsetFields[k] + 8, record.Extra);
        layout.Sizes[k] = std::uint32_t(size);
        total += size + cut.size() + 9;
        // Entry names are GBK already; a loose file's path is turned into GBK for the viewer.
        debug.DebugPrintValue(loose ? DebugText(record.Name) : record.Name, std::int32_t(k), 2);
    }

    const std::uint64_t indexLength = index.size();
    total += indexLength;
    std::uint64_t position = kNewInfoOffset + indexLength;
    if (total > 0xFFFFFFFFu) {
        layout.failedItem = rows ? rows - 1 : 0;
        layout.problem = ItemProblem::PackageTooLarge;
        layout.error = "the package would pass 4 GiB";
        return layout;
    }
    debug.DebugPrint("** Offset start at $" + text::HexText(std::uint32_t(position), 8));
    debug.DebugHexDump(index.data(), 0, std::int32_t(indexLength));

    // Second pass: each item's data follows its record's NameLength, name and DataLength.
    std::size_t read = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const std::uint32_t l = GetWord(index, read);
        position += l + 8;
        PutWord(index, offsetFields[k], std::uint32_t(position));
        position += GetWord(index, read + l + 8);
        read += l + 16;
    }

    layout.NewHeader.FileSize = std::uint32_t(total);
    layout.NewHeader.HeaderSize = std::uint32_t(kNewInfoOffset + indexLength - 8);
    debug.DebugHexDump(index.data(), 0, std::int32_t(indexLength));
    debug.DebugHexDump(offsetFields.data(), 0, std::int32_t(4 * rows));
    layout.ok = true;
    return layout;
}

}  // namespace pakscope::builder
