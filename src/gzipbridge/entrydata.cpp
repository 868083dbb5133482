/*
 * Fetches one package entry and, if the mode asks for it, decompresses it by way of files in a
 * temporary folder. LoadEntryData reads the stored range, decides from the mode and the first two
 * bytes, then either moves the stored bytes into the result or passes them to GunzipBytes.
 */
#include "entrydata.h"

#include "files.h"

#include <QTemporaryDir>

namespace pakscope {

// `out` is assigned only after every step has succeeded; a failure leaves it as it was.
GzipResult GunzipBytes(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& out,
                       const GzipTool& tool) {
    QTemporaryDir dir;
    if (!dir.isValid()) return {GzipStatus::OutputFailed, "cannot create a temporary folder"};
    const std::filesystem::path folder = dir.path().toStdString();
    if (WriteWholeFile(stored, folder / "entry.gz") < 0)
        return {GzipStatus::OutputFailed, "cannot write a temporary file"};
    GzipResult result = RunGzip(folder / "entry.gz", GzipMode::Decompress, tool);
    if (!result.ok()) return result;
    // RunGzip drops the ".gz" ending, so the output of entry.gz is found as entry.
    auto bytes = ReadWholeFile(folder / "entry");
    if (!bytes) return {GzipStatus::OutputFailed, "cannot read the decompressed bytes"};
    out = std::move(*bytes);
    return result;
}

EntryData LoadEntryData(const std::filesystem::path& package, std::uint32_t offset,
                        std::uint32_t length, Decompression mode, const GzipTool& tool) {
    EntryData data;
    auto stored = ReadEntryBytes(package, offset, length);
    if (!stored) {
        data.status = EntryData::Status::CannotRead;
        return data;
    }
    data.storedLength = stored->size();
    // A range past the end is shortened, not refused: length 100 with 60 bytes there gives
    // storedLength 60 and cutShort true.
    data.cutShort = stored->size() < length;
    data.gzip = LooksLikeGzip(*stored);
    const bool decompress =
        mode == Decompression::Always || (mode == Decompression::IfGzip && data.gzip);
    if (!decompress) {
        data.bytes = std::move(*stored);
        return data;
    }
    const GzipResult r = GunzipBytes(*stored, data.bytes, tool);
    if (!r.ok()) {
        data.status = EntryData::Status::DecompressFailed;
        data.detail = Describe(r);
        data.bytes.clear();
        return data;
    }
    data.decompressed = true;
    return data;
}

}  // namespace pakscope
