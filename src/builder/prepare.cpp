/*
 * Turns a list of loose files into entries ready for the package, in the order asked for. One loop
 * on the calling thread opens each file, settles at once those that are refused, repeated or kept
 * as gzip data, and hands the rest to a worker pool. The pool compresses into memory or into a
 * work folder that is made on first need. Repeated files get their result only after the pool has
 * finished, and a cancelled run returns no files.
 */
#include "prepare.h"

#include "compressionpool.h"
#include "files/lockedfolder.h"
#include "gzipbridge/engine.h"
#include "regularfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace pakscope::builder {

namespace {

constexpr std::string_view kWorkFolderPrefix = "pakscope-build-";

std::filesystem::path temporaryFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : base;
}

}  // namespace

std::shared_ptr<WorkFolder> WorkFolder::make(std::string& error) {
    const std::filesystem::path base = temporaryFolder();
    const files::Fd parent(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::optional<files::LockedFolder> made;
    if (parent.ok()) made = files::MakeLockedFolder(parent.get(), kWorkFolderPrefix, 0700);
    if (!made) {
        error = "cannot create a private folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_shared could not reach it. The lock descriptor moves
    // into the object and stays open as long as the folder is in use.
    return std::shared_ptr<WorkFolder>(new WorkFolder(base / made->name, std::move(made->fd)));
}

// The body runs before m_lock is destroyed, so the folder is still locked while it is emptied. The
// error_code form keeps a failed removal from throwing out of the destructor.
WorkFolder::~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void RemoveLeftWorkFolders() {
    const files::Fd parent(::open(temporaryFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.ok()) return;
    (void)files::RemoveLeftFolders(
        parent.get(), [](std::string_view name) { return name.starts_with(kWorkFolderPrefix); },
        kLeftFolderAge);
}

std::int64_t PreparedCopy::readAt(std::span<std::uint8_t> out, std::uint64_t offset) const {
    if (offset >= m_size) return 0;
    // Cuts the read at the end of the copy: with m_size 10, offset 8 and room for 4 bytes, 2 are
    // read. The test above keeps the subtraction from wrapping.
    const std::size_t want = std::size_t(std::min<std::uint64_t>(out.size(), m_size - offset));
    if (!m_fd.ok()) {
        std::copy_n(m_bytes.begin() + std::ptrdiff_t(offset), want, out.begin());
        return std::int64_t(want);
    }
    return files::ReadAt(m_fd.get(), out.first(want), offset);
}

Preparation PrepareNewFiles(const std::vector<std::filesystem::path>& paths,
                            const Progress& progress, bool keepGzip) {
    std::vector<LooseFile> files;
    files.reserve(paths.size());
    for (const std::filesystem::path& path : paths)
        files.push_back({path, nullptr});
    return PrepareNewFiles(files, progress, keepGzip);
}

Preparation PrepareNewFiles(const std::vector<LooseFile>& loose, const Progress& progress,
                            bool keepGzip) {
    files::AllowManyOpenFiles();  // gzip files kept whole stay open until they are written
    std::vector<std::filesystem::path> files;
    files.reserve(loose.size());
    for (const LooseFile& f : loose)
        files.push_back(f.path);
    // Open loose files waiting for a worker, at most: enough to keep every core busy.
    constexpr std::size_t kWindow = 64;
    Preparation out;
    // Every slot exists before the pool is given this list, and the list keeps its size until the
    // pool is gone.
    out.files.resize(files.size());
    std::vector<std::size_t> sameAs(files.size());
    std::map<std::pair<dev_t, ino_t>, std::size_t> firstMention;
    std::optional<CompressionPool> pool;  // started by the first file to compress
    std::size_t settled = 0;              // files needing no worker: kept whole, refused, repeated
    std::uint64_t inMemory = 0;
    const auto keepGoing = [&] {
        // With 3 files settled and 5 finished by the pool, out of 10, progress is told 8 of 10.
        const std::size_t done = settled + (pool ? pool->finished() : 0);
        if (progress && !progress(done, files.size())) out.cancelled = true;
        return !out.cancelled;
    };
    const auto settle = [&] {
        ++settled;
        return keepGoing();
    };

    for (std::size_t i = 0; i < files.size() && !out.cancelled; ++i) {
        sameAs[i] = i;
        PreparedFile& p = out.files[i];
        std::shared_ptr<const RegularFile> opened =
            loose[i].opened ? loose[i].opened : std::make_shared<const RegularFile>(files[i]);
        const RegularFile& file = *opened;
        if (!file.ok()) {
            p.problem = file.problem() == RegularFile::Problem::NotRegular
                            ? ItemProblem::NotRegular
                            : ItemProblem::CannotOpen;
            p.error = DescribeRefusal(file, files[i]);
            settle();
            continue;
        }
        // Device and inode tell files apart, so two hard links count as one file. try_emplace
        // keeps the first index. Refused files never get here, so each mention of one is refused
        // by itself.
        const auto [known, fresh] = firstMention.try_emplace({file.device(), file.inode()}, i);
        if (!fresh) {
            sameAs[i] = known->second;
            settle();
            continue;
        }
        std::array<std::uint8_t, 2> head{};
        const std::int64_t n = file.readAt(head, 0);
        if (n < 0) {
            p.problem = ItemProblem::CannotOpen;
            p.error = "cannot read " + files[i].string();
            settle();
            continue;
        }
        // An empty or one-byte file gives n below 2, and only the bytes really read are looked at.
        if (keepGzip && LooksLikeGzip(std::span(head).first(std::size_t(n)))) {
            p.size = std::int64_t(file.size());
            p.whole = std::move(opened);
            settle();
            continue;
        }
        CompressionJob job{i, std::move(opened), {}};
        // The budget counts source sizes and is not given back during the run: after 64 files of 1
        // MiB, the next non-empty one goes to the folder.
        if (job.input->size() <= kMemoryCopyLimit &&
            inMemory + job.input->size() <= kMemoryCopyBudget) {
            inMemory += job.input->size();
        } else {
            if (!out.folder) {
                std::string error;
                out.folder = WorkFolder::make(error);
                // Only this item fails; the next file that needs the folder tries to make it
                // again.
                if (!out.folder) {
                    p = cannotCompress(files[i], error);
                    settle();
                    continue;
                }
            }
            job.output = out.folder->path() / (std::to_string(i) + ".gz");
        }
        if (!pool) pool.emplace(out.files, files);
        // At 64 pending jobs this waits in slices for room, asking progress between them so that a
        // cancel is noticed.
        while (pool->pending() >= kWindow && keepGoing())
            pool->waitSlice(kWindow - 1);
        if (out.cancelled) break;
        pool->submit(std::move(job));
        keepGoing();
    }
    while (pool && !out.cancelled && pool->pending() > 0) {
        pool->waitSlice(0);
        keepGoing();
    }
    pool.reset();  // after a cancel: the workers stop between pieces and their copies go
    if (out.cancelled) {
        out.files.clear();
        return out;
    }
    // sameAs names a first mention, which has its own result, so one step is enough: for a, b, a
    // it holds 0, 1, 0. A failure is copied like a success.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (sameAs[i] != i) out.files[i] = out.files[sameAs[i]];
    return out;
}

}  // namespace pakscope::builder
