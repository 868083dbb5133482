#pragma once
// Preparing a new package's loose files: gzip data is taken whole, anything else is compressed,
// in memory or into a private folder of the run, on a pool of worker threads.

#include "files/fd.h"
#include "files/regularfile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pakscope::builder {

// Why an item could not go into the package; `error` texts carry the details.
enum class ItemProblem {
    None,
    CannotOpen,       // missing or unreadable
    NotRegular,       // a named pipe, device or folder
    CannotCompress,   // the compressed copy could not be made (no room for it, a read error)
    TooLarge,         // an item of 4 GiB or more
    PackageTooLarge,  // the whole package would pass 4 GiB
    ReadsShort,       // a source entry runs past the end of its package
    Changed,          // a loose file changed size while packing
    NamesFull,        // the names pass the readers' 64 KiB name pool
};

// Called between pieces of work with what is done of how much; returning false stops the run.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// A private folder (mode 0700, unpredictable name "pakscope-build-XXXXXX", in the system's
// temporary folder) holding the compressed copies of one run; removed with everything in it when
// the last holder lets go.
class WorkFolder {
public:
    [[nodiscard]] static std::shared_ptr<WorkFolder> make(std::string& error);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    WorkFolder(std::filesystem::path path, files::Fd lock)
        : m_path(std::move(path)), m_lock(std::move(lock)) {}
    std::filesystem::path m_path;
    files::Fd m_lock;  // the folder, locked while the run uses it (files/lockedfolder.h)
};

// A private folder left by a run that was killed is removed by the next run that starts: one of
// this user's, whose lock no live run holds, last changed at least this long ago.
inline constexpr std::chrono::seconds kLeftFolderAge{60};
void RemoveLeftWorkFolders();

// Loose files up to this size are compressed in memory, as long as the copies held in memory
// stay within kMemoryCopyBudget in all; anything else goes to a file of the private folder.
inline constexpr std::uint64_t kMemoryCopyLimit = std::uint64_t(1) << 20;
inline constexpr std::uint64_t kMemoryCopyBudget = std::uint64_t(64) << 20;

// The compressed form of one loose file, made for one run: bytes in memory, or a file of the
// run's private folder whose name is removed as soon as it is made, so that only the open
// descriptor keeps it (it goes with the last holder, and with the process if that is killed).
class PreparedCopy {
public:
    explicit PreparedCopy(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}
    PreparedCopy(files::Fd fd, std::uint64_t size) : m_fd(std::move(fd)), m_size(size) {}
    PreparedCopy(const PreparedCopy&) = delete;
    PreparedCopy& operator=(const PreparedCopy&) = delete;

    [[nodiscard]] std::uint64_t size() const { return m_size; }
    [[nodiscard]] bool inMemory() const { return !m_fd.ok(); }
    // Reads until `out` is full or the copy ends; the count read, -1 on a read error.
    [[nodiscard]] std::int64_t readAt(std::span<std::uint8_t> out, std::uint64_t offset) const;

private:
    std::vector<std::uint8_t> m_bytes;
    files::Fd m_fd;
    std::uint64_t m_size = 0;
};

struct PreparedFile {
    std::int64_t size = -1;  // bytes the entry holds; below 1: failure
    std::shared_ptr<const PreparedCopy>
        copy;  // the compressed copy, none for a gzip file kept whole
    // A gzip file kept whole: the descriptor it was examined by, for the writer to read.
    std::shared_ptr<const files::RegularFile> whole;
    ItemProblem problem = ItemProblem::None;
    std::string error;  // why the preparation failed
};

struct Preparation {
    std::vector<PreparedFile> files;  // in the order of the paths asked for
    std::shared_ptr<WorkFolder> folder;
    bool cancelled = false;
};

// Examines loose files: gzip data is taken whole; anything else is compressed (level 6, no
// name, no time, so the same file always gives the same bytes) on a pool of worker threads, one
// per core. A file named more than once, under any path, is read and compressed once and every
// mention takes those bytes. `progress` is asked on the calling thread, at least once a frame
// while the workers run; a false answer stops them between pieces and drops what they made.
// With keepGzip false, gzip data is compressed like anything else.
[[nodiscard]] Preparation PrepareNewFiles(const std::vector<std::filesystem::path>& files,
                                          const Progress& progress = {}, bool keepGzip = true);

// A loose file by its path, or opened already (then read only through that descriptor, the
// path naming it in messages).
struct LooseFile {
    std::filesystem::path path;
    std::shared_ptr<const files::RegularFile> opened;
};
[[nodiscard]] Preparation PrepareNewFiles(const std::vector<LooseFile>& files,
                                          const Progress& progress = {}, bool keepGzip = true);

}  // namespace pakscope::builder
