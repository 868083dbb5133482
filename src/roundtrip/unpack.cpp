#include "unpack.h"

#include "manifest.h"
#include "unpackparts.h"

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
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dir, ec)) &&
        (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) {
        UnpackResult r;
        r.status = UnpackResult::Status::FolderNotEmpty;
        r.error = dir.string() + " exists and is not an empty folder";
        return r;
    }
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
    EntryFileNames names(entries);

    const fs::path filesDir = dir / kFilesFolder;
    fs::create_directories(filesDir, ec);
    if (!ec) fs::create_directories(dir / kStoredFolder, ec);
    if (ec) return failure("cannot create " + filesDir.string() + ": " + ec.message());

    PackageInfoBlock block{};
    if (in.readAt(block, kHeaderBytes) != std::int64_t(block.size()))
        return failure("cannot read the info block");
    std::optional<QJsonArray> jsonEntries = WriteEntries(in, entries, names, dir, error);
    if (!jsonEntries) return failure(error);
    if (options.pictures &&
        !WritePictures(entries, names, dir, *jsonEntries, facts->warnings, error))
        return failure(error);
    if (!WriteManifest(dir, pkg.header, facts->rule, block, *jsonEntries, error))
        return failure(error);

    UnpackResult result;
    result.status = UnpackResult::Status::Done;
    result.warnings = std::move(facts->warnings);
    result.entries = entries.size();
    return result;
}

}  // namespace pakscope::roundtrip
