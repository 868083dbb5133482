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

// What a run puts on disk, taken away again unless the run completes, so that a failed unpack
// leaves things as they were: inside DIR (new or empty before) the files folder, the stored
// bytes folder and the manifest; then the folders made for DIR itself, deepest first, each
// only while empty.
class MadeHere {
public:
    explicit MadeHere(const fs::path& dir) : m_dir(dir) {
        std::error_code ec;
        for (fs::path p = dir; !p.empty() && !fs::exists(fs::symlink_status(p, ec));) {
            m_folders.push_back(p);
            fs::path parent = p.parent_path();
            if (parent == p) break;
            p = std::move(parent);
        }
    }
    MadeHere(const MadeHere&) = delete;
    MadeHere& operator=(const MadeHere&) = delete;
    ~MadeHere() {
        if (m_kept) return;
        std::error_code ec;
        fs::remove_all(m_dir / kFilesFolder, ec);
        fs::remove_all(m_dir / kStoredFolder, ec);
        fs::remove(m_dir / kManifestName, ec);
        for (const fs::path& folder : m_folders)
            fs::remove(folder, ec);
    }
    void keep() { m_kept = true; }

private:
    fs::path m_dir;
    std::vector<fs::path> m_folders;  // missing before the run, DIR first
    bool m_kept = false;
};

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

    MadeHere made(dir);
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
    made.keep();

    UnpackResult result;
    result.status = UnpackResult::Status::Done;
    result.warnings = std::move(facts->warnings);
    result.entries = entries.size();
    return result;
}

}  // namespace pakscope::roundtrip
