// Extraction as the rest of the program sees it: the folder and the package are opened here,
// and a run does the entries.

#include "extract.h"

#include "run.h"
#include "text/filename.h"

#include <algorithm>
#include <functional>

namespace pakscope::extract {

// An entry replaced later in the run drops out of the count, as do cut-short, raw, skipped and
// failed ones. Two entries written in full under one name give 1 here against 2 requested, so
// allWrittenAsAsked() is false although both writes succeeded.
std::size_t ExtractResult::writtenAsAsked() const {
    return std::size_t(std::count_if(entries.begin(), entries.end(), WrittenAsAsked));
}

// Run::plan settles an entry as Skipped when this gives nullopt, so a caller can ask here
// beforehand which names a run will refuse.
std::optional<std::string> EntryFileName(std::string_view gbkName) {
    return text::GbkFileName(gbkName);
}

namespace {

// Opens the target folder, then the package (`open`), and runs the entries.
ExtractResult extractFrom(const std::function<ByteSource*(ExtractResult&)>& open,
                          const Catalogue& catalogue, const NamePool& names,
                          std::span<const std::size_t> indexes,
                          const std::filesystem::path& targetFolder, bool decompress,
                          const ExtractOptions& options) {
    ExtractResult result;
    // Set before either open can fail, so an early return still reports how many entries were
    // asked for. An index listed twice counts twice.
    result.requested = indexes.size();
    // The folder comes first: when it is unusable, the package is never opened and the folder's
    // error is the one reported.
    const auto dir = TargetDir::open(targetFolder, result.errorNumber);
    if (!dir) {
        result.error = RunError::FolderUnusable;
        result.errorPath = targetFolder;
        return result;
    }
    ByteSource* const source = open(result);
    // On null, `open` has already put the error into the result.
    if (!source) return result;
    // Declared after `dir`, so the run is destroyed while the folder is still open.
    Run run(*source, *dir, catalogue, names, indexes, decompress, options);
    run.entries(result);
    return result;
}

}  // namespace

ExtractResult ExtractEntries(const std::filesystem::path& package, const Catalogue& catalogue,
                             const NamePool& names, std::span<const std::size_t> indexes,
                             const std::filesystem::path& targetFolder, bool decompress,
                             const ExtractOptions& options) {
    // Owned out here because `open` hands back only a raw pointer, which the run reads through
    // after the lambda has returned.
    std::unique_ptr<FileSource> source;
    const auto open = [&](ExtractResult& result) -> ByteSource* {
        OpenError openError;
        source = FileSource::open(package, &openError);
        if (!source) {
            result.error = RunError::PackageUnopenable;
            result.errorNumber = openError.number;
            result.errorPath = package;
        }
        return source.get();
    };
    return extractFrom(open, catalogue, names, indexes, targetFolder, decompress, options);
}

ExtractResult ExtractEntries(const files::RegularFile& package, const Catalogue& catalogue,
                             const NamePool& names, std::span<const std::size_t> indexes,
                             const std::filesystem::path& targetFolder, bool decompress,
                             const ExtractOptions& options) {
    OpenedFileSource source(package);
    // Never null, so this overload cannot report PackageUnopenable.
    return extractFrom([&](ExtractResult&) -> ByteSource* { return &source; }, catalogue, names,
                       indexes, targetFolder, decompress, options);
}

}  // namespace pakscope::extract
