#pragma once
// Extraction: writes chosen entries of a package into a folder, one file per entry, named
// after the entry (the UTF-8 form of its GBK name). Gzip entries are decompressed on request.
//
// Nothing in the folder but an entry's own output file is ever created, replaced or deleted:
// bytes go to a private hidden file there first and are renamed onto the entry's name, which
// replaces a file or symbolic link of that name (never what a link points to). A decompression
// that fails keeps the stored bytes under the name with ".gz" appended, when that name is free.

#include "gzipbridge/gzip.h"
#include "package/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pakscope::extract {

enum class EntryStatus {
    Written,     // under the entry's own name: decompressed when asked and gzip, else as stored
    WrittenRaw,  // decompression failed: the stored bytes went to the name + ".gz"
    Skipped,     // the name is not a plain file name: nothing written
    Failed,      // nothing written; `reason` says why
};

struct EntryReport {
    std::size_t index = 0;  // catalogue index (grid row - 1)
    std::string name;       // the entry's name as shown and as named on disk (UTF-8)
    EntryStatus status = EntryStatus::Failed;
    bool decompressed = false;      // the file holds the decompressed bytes
    bool cutShort = false;          // Length runs past the end of the package
    std::uint64_t length = 0;       // the entry's Length
    std::uint64_t storedBytes = 0;  // what the package holds of it
    std::filesystem::path file;     // the file written; empty when none
    std::string reason;  // why it was not written as asked, whole ("name: reason" reads as a line)
};

// True when the entry was written in full under its own name.
[[nodiscard]] inline bool WrittenAsAsked(const EntryReport& r) {
    return r.status == EntryStatus::Written && !r.cutShort;
}

struct ExtractOptions {
    // The gzip tool; FindGzip() when empty (looked up only when a gzip entry is met).
    std::optional<GzipTool> tool;
    // Gzip processes running at once; the next entry's bytes are written while they run.
    std::size_t inFlight = 2;
    // Called after each entry with the count handled so far and the count asked for.
    // Returning false stops the run after that entry: what was written stays. It may run
    // the event loop (a progress box does).
    std::function<bool(std::size_t done, std::size_t total)> progress;
};

struct ExtractResult {
    std::vector<EntryReport> entries;  // the entries handled, in the order asked
    std::size_t requested = 0;         // how many were asked for
    bool cancelled = false;            // the progress callback stopped the run
    std::string error;                 // set when nothing could be tried (folder or package)

    [[nodiscard]] std::size_t writtenAsAsked() const;
    [[nodiscard]] bool allWrittenAsAsked() const {
        return error.empty() && !cancelled && writtenAsAsked() == requested;
    }
};

// The name an entry gets on disk: the UTF-8 form of its GBK name, or nullopt when the name is
// not a plain file name (empty, ".", "..", a '/' or '\' character, a drive prefix such as
// "C:"). The test goes by GBK characters: a second byte 0x5C inside a double-byte character
// is part of that character, not a backslash.
[[nodiscard]] std::optional<std::string> EntryFileName(std::string_view gbkName);

// Writes catalogue entries `indexes` (in that order) of the package into targetFolder.
// decompress: gzip entries (stored bytes starting 1F 8B, at least two) are written
// decompressed; otherwise every entry is written exactly as stored.
[[nodiscard]] ExtractResult ExtractEntries(const std::filesystem::path& package,
                                           const Catalogue& catalogue, const NamePool& names,
                                           std::span<const std::size_t> indexes,
                                           const std::filesystem::path& targetFolder,
                                           bool decompress, const ExtractOptions& options = {});

}  // namespace pakscope::extract
