#pragma once
// Laying out a new package's index: loose files are prepared first (files that are not gzip
// data are compressed into a private folder of the run), then every entry's offset and the
// total size are computed.

#include "composition.h"
#include "diagnostics.h"
#include "gzipbridge/gzip.h"
#include "package/format.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pakscope::builder {

inline constexpr std::uint32_t kNewInfoOffset = kStandardInfoOffset;  // 240

// Why an item could not go into the package; `error` texts carry the details.
enum class ItemProblem {
    None,
    CannotOpen,       // missing or unreadable
    NotRegular,       // a named pipe, device or folder
    CannotCompress,   // the gzip tool failed
    TooLarge,         // an item of 4 GiB or more
    PackageTooLarge,  // the whole package would pass 4 GiB
    ReadsShort,       // a source entry runs past the end of its package
    Changed,          // a loose file changed size while packing
};

// Called between pieces of work with what is done of how much; returning false stops the run.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// A private folder (mode 0700, unpredictable name, in the system's temporary folder) holding the
// compressed copies of one run; removed with everything in it when the last holder lets go.
class WorkFolder {
public:
    [[nodiscard]] static std::shared_ptr<WorkFolder> make(std::string& error);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    explicit WorkFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path m_path;
};

struct PreparedFile {
    std::int64_t size = -1;              // bytes the entry holds; below 1: failure
    std::filesystem::path preparedPath;  // the compressed copy, empty for a gzip file kept whole
    ItemProblem problem = ItemProblem::None;
    std::string error;                   // why the preparation failed
};

struct Preparation {
    std::vector<PreparedFile> files;  // in the order of the paths asked for
    std::shared_ptr<WorkFolder> folder;
    bool cancelled = false;
};

// Examines loose files: gzip data is taken whole; anything else is compressed (gzip -n, so the
// same file always gives the same bytes) into a private folder. A file named more than once,
// under any path, is read and compressed once and every mention takes those bytes. Two tool
// runs are in flight at a time.
[[nodiscard]] Preparation PrepareNewFiles(const std::vector<std::filesystem::path>& files,
                                          const GzipTool& tool, const Progress& progress = {});

struct IndexLayout {
    bool ok = false;
    bool cancelled = false;
    std::size_t failedItem = 0;  // when !ok: the row that failed, and why
    ItemProblem problem = ItemProblem::None;
    std::string error;
    PackageHeader NewHeader;
    std::vector<std::uint8_t> IndexBuffer;   // IndexLength bytes
    std::vector<std::filesystem::path> PreparedPaths;
    std::vector<std::uint32_t> Sizes;        // per item: its data length
    std::shared_ptr<WorkFolder> work;        // keeps the prepared copies while they are written
};

// Lays out the index of every composed item. Loose files (origin 0xFFFF, or prepared by an
// earlier run) are prepared afresh; compressed ones get origin 0x4000 + n, items naming the same
// file the same n. HeaderSize is written as 240 + IndexLength - 8, so readers take exactly
// these entries.
[[nodiscard]] IndexLayout BuildIndex(Composition& composition, Diagnostics& debug,
                                     const GzipTool& tool, const Progress& progress = {});

}  // namespace pakscope::builder
