#pragma once
// Extraction: writes chosen entries of a package into a folder, one file per entry, named
// after the entry (the UTF-8 form of its GBK name). Gzip entries are decompressed on request.
//
// Nothing in the folder but an entry's own output file is ever created, replaced or deleted.
// Where the entry's name is free, its file is made under that name at once (never through a
// link) and removed again when the entry fails or the run stops before the entry's turn; where
// the name is taken, bytes go to a private hidden file there first and are renamed onto the
// name, which replaces a file or symbolic link of that name (never what a link points to). A
// decompression that fails keeps the stored bytes under the name with ".gz" appended, when that
// name is free; nothing of a failed stream stays under the entry's name. While a run is under
// way its files can be seen growing under their names; a program killed outright, rather than
// stopped through the cancel question, may leave the ones under way partial.
//
// Entries are read and decompressed in pieces on a few worker threads, each into its own file;
// the calling thread settles the files in the order asked, so a later entry of the same name
// always wins (entries of one run that share a name, or that a failed stream's name.gz could
// meet, all go the private-file way), and memory stays a few buffers whatever an entry holds.

#include "files/regularfile.h"
#include "package/catalogue.h"
#include "work/parallelfor.h"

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
    Failed,      // nothing written; `problem` says why
};

// Why an entry was not written as asked. Each side words it in its own language.
enum class Problem {
    None,
    NoSuchEntry,       // the index has no entry of that number
    NotPlainName,      // Skipped
    FolderInTheWay,    // a folder stands under the entry's name
    CannotCreate,      // no file could be made in the folder; `error` says why
    CannotWrite,       // writing or moving the file failed; `error` says why
    DecompressFailed,  // `toolDetail` says why; WrittenRaw: the stored bytes are under name.gz
    RawNotKept,        // decompression failed and name.gz could not be written either: `error`
                       // (EEXIST: a file of that name is there)
};

struct EntryReport {
    std::size_t index = 0;  // catalogue index (grid row - 1)
    std::string name;       // the entry's name as shown and as named on disk (UTF-8)
    EntryStatus status = EntryStatus::Failed;
    Problem problem = Problem::None;
    int error = 0;                  // errno behind CannotCreate, CannotWrite, RawNotKept
    std::string toolDetail;         // why decompression failed, in a few words
    bool decompressed = false;      // the file holds the decompressed bytes
    bool cutShort = false;          // Length runs past the end of the package
    std::uint64_t length = 0;       // the entry's Length
    std::uint64_t storedBytes = 0;  // what the package holds of it
    // The name of the file written in the target folder (the entry's name, or it + ".gz");
    // empty when none. A name, not a path: a run keeps one report per entry.
    std::string fileName;
    // A later entry of this run was written under the same file name and replaced this one's
    // file: its catalogue index.
    std::optional<std::size_t> replacedBy;
};

// True when the entry was written in full under its own name and is still there.
[[nodiscard]] inline bool WrittenAsAsked(const EntryReport& r) {
    return r.status == EntryStatus::Written && !r.cutShort && !r.replacedBy;
}

struct ExtractOptions {
    // Called after each entry with the count handled so far and the count asked for.
    // Returning false stops the run after that entry: what was written stays. It may run
    // the event loop (a progress box does).
    std::function<bool(std::size_t done, std::size_t total)> progress;
    // Called every few tens of milliseconds while the workers are busy, with the stored bytes
    // read so far and in all (of the entries asked for, as far as the package holds them).
    // It may run the event loop.
    std::function<void(std::uint64_t done, std::uint64_t total)> working;
    // Asked after each entry and every few tens of milliseconds while the workers are busy.
    // True stops the run within a piece of work: the entries not yet settled in the order asked
    // are dropped with their files, and the files of the entries settled before stay.
    std::function<bool()> cancelled;
    // Worker threads; 0: the machine's ideal count.
    std::size_t workers = 0;
    // Starts the worker threads; none: plain threads. When not one can be started, the
    // calling thread prepares each entry itself before moving it into place.
    work::ThreadStarter startThread;
};

// Why nothing could be tried, or why the run stopped.
enum class RunError {
    None,
    FolderUnusable,     // the target folder: `errorNumber` (ENOTDIR: not a folder)
    PackageUnopenable,  // the package: `errorNumber`, or not a regular file
    // Writing an entry's bytes failed (a full disk, a file size limit): the run stopped there
    // and the partial file is gone. `errorNumber`; `errorPath` is the entry's file.
    WriteFailed,
};

struct ExtractResult {
    std::vector<EntryReport> entries;  // the entries handled, in the order asked
    std::size_t requested = 0;         // how many were asked for
    bool cancelled = false;            // the progress callback or the cancel question stopped it
    RunError error = RunError::None;
    int errorNumber = 0;              // errno behind the error; 0 for a package not a file
    std::filesystem::path errorPath;  // the folder, package or file the error is about

    // Entries whose file is in the folder as asked: distinct files, as a later entry of the
    // same name takes the earlier one's place.
    [[nodiscard]] std::size_t writtenAsAsked() const;
    [[nodiscard]] bool allWrittenAsAsked() const {
        return error == RunError::None && !cancelled && writtenAsAsked() == requested;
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
// The same from a package opened earlier (it must stay open for the call).
[[nodiscard]] ExtractResult ExtractEntries(const files::RegularFile& package,
                                           const Catalogue& catalogue, const NamePool& names,
                                           std::span<const std::size_t> indexes,
                                           const std::filesystem::path& targetFolder,
                                           bool decompress, const ExtractOptions& options = {});

}  // namespace pakscope::extract
