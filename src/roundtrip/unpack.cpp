/*
 * Runs an unpack as a fixed series of steps, each returning early on failure. The target folder is
 * opened first, then the package is loaded and its index and layout checked, and only then are
 * entry files written. The JSON array from WriteEntries is handed on to the picture and text steps
 * and ends up in the manifest. The commit comes last, so any earlier return leaves the cleanup to
 * the folder object.
 */
#include "unpack.h"

#include "manifest.h"
#include "unpackparts.h"

#include <cerrno>
#include <cstring>

namespace pakscope::roundtrip {
namespace fs = std::filesystem;
namespace {

UnpackResult failure(std::string error) {
    UnpackResult r;
    r.status = UnpackResult::Status::Failed;
    r.error = std::move(error);
    return r;
}

}  // namespace

UnpackResult Unpack(const fs::path& package, const fs::path& dir, const UnpackOptions& options) {
    UnpackFolder::Opened opened = UnpackFolder::open(dir);
    if (opened.status != UnpackFolder::Status::Ready) {
        // Starts as Failed with the folder's own message; the two statuses below replace it where
        // the caller can tell more.
        UnpackResult r = failure(std::move(opened.error));
        if (opened.status == UnpackFolder::Status::NotEmpty)
            r.status = UnpackResult::Status::FolderNotEmpty;
        if (opened.status == UnpackFolder::Status::Refused)
            r.status = UnpackResult::Status::Refused;
        return r;
    }
    UnpackFolder& folder = *opened.folder;  // takes away what the run made, unless kept

    const LoadedPackage pkg = LoadPackageFile(package);
    if (pkg.status == LoadStatus::CannotOpen) return failure("cannot open " + package.string());
    if (pkg.status == LoadStatus::NotAPackage) return failure(package.string() + " is no package");
    if (pkg.walkEnd != WalkEnd::IndexEnd)
        return failure("the index of " + package.string() + " cannot be read whole");
    const files::RegularFile in(package);
    if (!in.ok()) return failure("cannot open " + package.string());

    std::string error;
    const std::optional<RawIndex> index = ReadRawIndex(in, pkg, error);
    if (!index) return failure(error);
    std::optional<LayoutFacts> facts = CheckLayout(in, pkg.header, *index, error);
    if (!facts) return failure(error);
    const std::vector<RawEntry>& entries = index->entries;
    // Not const, because the picture step reserves further names in it so that a PNG cannot take
    // an entry's file name.
    EntryFileNames names(entries);

    if (!folder.makeFolders())
        return failure("cannot create " + (dir / kFilesFolder).string() + ": " +
                       std::strerror(errno));
    PackageInfoBlock block{};
    // A short read counts as a failure too, so the manifest never gets a partly filled block.
    if (in.readAt(block, kHeaderBytes) != std::int64_t(block.size()))
        return failure("cannot read the info block");
    bool stopped = false;
    const auto stop = [] {
        UnpackResult r;
        r.status = UnpackResult::Status::Stopped;
        r.error = "stopped";
        return r;
    };
    std::optional<QJsonArray> jsonEntries = WriteEntries(
        in, entries, names, folder, options.keepGoing, options.threads, error, stopped);
    // Tested before the missing result, since a stop also returns no array but leaves no message
    // in error.
    if (stopped) return stop();
    if (!jsonEntries) return failure(error);
    // Needs the entries on disk already, as it reads their files back; its warnings join those of
    // the layout check.
    if (options.pictures && !WritePictures(entries, names, folder, *jsonEntries, facts->warnings,
                                           options, error, stopped))
        return stopped ? stop() : failure(error);
    if (options.texts &&
        !WriteTexts(entries, names, folder, *jsonEntries, options.keepGoing, error, stopped))
        return stopped ? stop() : failure(error);
    // The last time the caller is asked; from here the manifest and the commit run through.
    if (options.keepGoing && !options.keepGoing()) return stop();
    if (!WriteManifest(folder, pkg.header, facts->rule, block, *jsonEntries, error))
        return failure(error);
    if (!folder.commit(error)) return failure(error);

    UnpackResult result;
    result.status = UnpackResult::Status::Done;
    result.warnings = std::move(facts->warnings);
    result.entries = entries.size();
    return result;
}

}  // namespace pakscope::roundtrip
