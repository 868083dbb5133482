/*
 * Lists, dumps and extracts the entries of a package, with results on one stream and complaints on
 * the other. Each command first loads the package through one helper that has already told the
 * reason when it yields nothing, so the command just returns the failure status. A dump goes from
 * file to hex lines in blocks; when the stored bytes prove to be gzip, the first pass hands back
 * before printing and a second one decompresses. Extraction checks the numbers, prepares the
 * folder, leaves the work to ExtractEntries and turns its report into messages. Users count
 * entries from 1, the catalogue from 0.
 */
#include "commands.h"

#include "hexdump/hexdump.h"
#include "cli.h"
#include "extract/extract.h"
#include "gzipbridge/engine.h"
#include "gzipbridge/engine.h"
#include "interrupt.h"
#include "package/describe.h"
#include "package/loader.h"
#include "shown.h"
#include "text/gbk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <span>
#include <vector>

namespace pakscope::cli {
namespace {

// Says that the index walk stopped at a capacity: the entries after it are not listed.
void warnIfCut(const LoadedPackage& pkg, std::ostream& err) {
    const std::size_t n = pkg.catalogue.count();
    if (pkg.walkEnd == WalkEnd::EntryLimit)
        err << "pakscope-cli: warning: index cut at " << n << " entries (the most a package may list)\n";
    else if (pkg.walkEnd == WalkEnd::PoolFull)
        err << "pakscope-cli: warning: index cut at " << n << " entries (the names fill the "
            << kNamePoolBytes / 1024 << " KiB name pool)\n";
}

// Loads the package or reports why not; nullopt after a message.
std::optional<LoadedPackage> load(const std::string& path, std::ostream& err) {
    // A cut index still counts as loaded: the warning goes to the error stream and the command
    // carries on with the entries that were kept. The other outcomes print their reason here and
    // fall out of the switch to the empty return.
    LoadedPackage pkg = LoadPackageFile(path);
    switch (pkg.status) {
    case LoadStatus::Ok: warnIfCut(pkg, err); return pkg;
    case LoadStatus::CannotOpen:
        err << "pakscope-cli: " << Shown(path) << ": ";
        if (pkg.openError.notRegularFile) err << "not a regular file\n";
        else err << "cannot open: " << std::strerror(pkg.openError.number) << "\n";
        break;
    case LoadStatus::NotAPackage: err << "pakscope-cli: " << Shown(path) << ": not an MRP package\n"; break;
    }
    return std::nullopt;
}

// The sink's false ends the dump early, and it stands for both a broken output and an interrupt.
// Callers can't tell the two apart from the result, so they ask Interrupted() again afterwards.
// `start` is the address of the first byte, which lets successive blocks number their lines as one
// dump.
bool writeDump(std::span<const std::uint8_t> bytes, std::uint32_t start, std::ostream& out) {
    return hexdump::HexDumpText(bytes, start, [&out](std::string_view chunk) {
        out.write(chunk.data(), std::streamsize(chunk.size()));
        return bool(out) && !Interrupted();
    });
}

int interrupted(std::ostream& err) {
    err << "pakscope-cli: interrupted\n";
    return kExitFailed;
}

// The flush comes first because a buffered stream may report a full disk or a closed pipe only
// then. The interrupt is asked before `written`, since an interrupted dump also arrives with
// `written` false and would otherwise be told as an output failure.
int finishDump(std::ostream& out, std::ostream& err, bool written = true) {
    out.flush();
    if (Interrupted()) return interrupted(err);
    if (!written || !out) {
        err << "pakscope-cli: cannot write the dump\n";
        return kExitFailed;
    }
    return kExitOk;
}

// WriteFailed also covers an interrupt; finishDump sorts out which it was. IsGzip promises that
// nothing has been printed yet, so the caller can start the dump afresh.
enum class Dumped { Done, CannotRead, WriteFailed, IsGzip };

// A size off the 16-byte grid would end every full block with a short line in the middle of the
// dump.
constexpr std::size_t kBlock = std::size_t(1) << 20;  // whole lines: a multiple of 16

// Dumps an entry's stored bytes, as far as the file holds them, straight from the file a block
// at a time: a large entry needs no buffer of its size. With gzipWanted, an entry whose bytes
// start with 1F 8B is left to the caller before anything is written.
Dumped dumpStored(const std::string& package, const EntryRecord& e, bool gzipWanted,
                  std::ostream& out) {
    const auto file = FileSource::open(package);
    if (!file) return Dumped::CannotRead;
    // The offset is compared before the subtraction, which is unsigned and would wrap for an entry
    // starting past the end of the file. With a file of 1000 bytes, an entry at 900 of length 300
    // gives 100; one at 1200 gives 0, and its dump is empty but counts as done.
    const std::uint64_t available =
        e.Offset < file->size() ? std::min<std::uint64_t>(e.Length, file->size() - e.Offset) : 0;
    std::vector<std::uint8_t> block(std::size_t(std::min<std::uint64_t>(available, kBlock)));
    for (std::uint64_t pos = 0; pos < available;) {
        if (Interrupted()) return Dumped::WriteFailed;
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(kBlock, available - pos));
        const auto want = std::span(block).first(wanted);
        const auto got = want.first(file->read(e.Offset + pos, want));
        // Only the first block is tested, and before writeDump, which is what keeps the output
        // untouched when IsGzip is returned.
        if (pos == 0 && gzipWanted && LooksLikeGzip(got)) return Dumped::IsGzip;
        // A short read is dumped before it is reported below, so the bytes that could be had are
        // still shown.
        if (!writeDump(got, std::uint32_t(pos), out)) return Dumped::WriteFailed;
        if (got.size() < want.size()) return Dumped::CannotRead;  // read error, or file shrank
        pos += got.size();
    }
    return Dumped::Done;
}

// Dumps an entry's gzip stream as it decompresses: the stored bytes are read a block at a time
// and the lines are written as the bytes come, so memory stays flat whatever the stream holds.
struct Inflated {
    StreamResult result;
    std::uint64_t dumped = 0;  // decompressed bytes written out as lines
    // Set when the sink refused lines, be it for a broken output or an interrupt. It tells a stop
    // asked for by the writer from a stream that is itself damaged.
    bool writeFailed = false;
};

Inflated dumpInflated(FileSource& file, const EntryRecord& e, std::ostream& out) {
    const std::uint64_t available =
        e.Offset < file.size() ? std::min<std::uint64_t>(e.Length, file.size() - e.Offset) : 0;
    std::uint64_t pos = 0;
    // Advances the shared `pos` and never asks beyond the entry's own bytes: once `available` is
    // used up, `want` is 0 and the reader returns 0, so the next entry's bytes can't leak into the
    // stream.
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), available - pos));
        const std::size_t got = file.read(e.Offset + pos, buffer.first(want));
        pos += got;
        return std::int64_t(got);
    };
    // Lines are cut at 16 bytes; the engine's pieces are not, so a short tail waits here for
    // the next piece (or the end).
    Inflated r;
    std::vector<std::uint8_t> pending;
    pending.reserve(kBlock + hexdump::kBytesPerLine);
    // Writes the whole lines in `pending`, or with `all` the short last line too. With 1048586
    // bytes waiting, 1048576 are written and 10 stay. `r.dumped` serves as the address of the next
    // line, so it moves on only after a successful write.
    const auto flush = [&](bool all) {
        const std::size_t whole = all ? pending.size() : pending.size() / 16 * 16;
        if (whole == 0) return true;
        if (!writeDump(std::span(pending).first(whole), std::uint32_t(r.dumped), out)) return false;
        r.dumped += whole;
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(whole));
        return true;
    };
    // Small pieces are gathered until a block is full, which saves a dump call and an erase for
    // each of them. Returning false asks the engine to stop.
    const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
        pending.insert(pending.end(), piece.begin(), piece.end());
        if (pending.size() < kBlock) return true;
        if (flush(false)) return true;
        r.writeFailed = true;
        return false;
    };
    // Both callbacks refer to locals of this function, so they are usable only during this call.
    // On return up to a block of output can still be waiting in `pending`, even after a success;
    // without the last flush a small entry would print nothing.
    r.result = GunzipStream(reader, writer);
    // What came out before a failure is written too; the caller says that it is not all.
    if (!r.writeFailed && !Interrupted() && !flush(true)) r.writeFailed = true;
    return r;
}

}  // namespace

std::optional<std::size_t> ParseEntryNumber(const std::string& text) {
    // Nine digits at most keep the value to 999999999, so the sum below can't overflow even a
    // 32-bit size_t. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t n = 0;
    // For "12", n goes from 0 to 1 and then to 12. Signs, spaces and letters are refused wherever
    // they stand.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + std::size_t(c - '0');
    }
    if (n == 0) return std::nullopt;
    return n;
}

int ListCommand(const std::string& package, std::ostream& out, std::ostream& err) {
    const auto pkg = load(package, err);
    if (!pkg) return kExitFailed;
    out << FileSizeText(pkg->header) << '\n'
        << HeaderSizeText(pkg->header) << '\n'
        << ContentText(pkg->catalogue.count()) << '\n'
        << InfoOffsetText(pkg->header) << '\n';
    for (std::size_t k = 0; k < pkg->catalogue.count(); ++k) {
        const EntryRecord& e = pkg->catalogue.entries[k];
        // The number printed is k + 1, the one dump and extract take. The name is converted from
        // GBK first and then passed through Shown, as the raw bytes are not UTF-8.
        out << k + 1 << '\t' << Shown(text::GbkToUtf8(pkg->name(k))) << '\t' << DollarHex(e.Offset)
            << '\t' << DollarHex(e.Length) << '\t' << SignedDecimal(e.Extra) << '\n';
    }
    out.flush();
    if (!out) {
        err << "pakscope-cli: cannot write the listing\n";
        return kExitFailed;
    }
    return kExitOk;
}

int DumpCommand(const std::string& package, std::size_t number, bool raw, std::ostream& out,
                std::ostream& err) {
    const auto pkg = load(package, err);
    if (!pkg) return kExitFailed;
    if (number > pkg->catalogue.count()) {
        err << "pakscope-cli: " << Shown(package) << ": no such entry: " << number << " (the package lists "
            << pkg->catalogue.count() << ")\n";
        return kExitFailed;
    }
    // `number` must be at least 1, which ParseEntryNumber ensures; 0 would pass the check above
    // and wrap here.
    const EntryRecord& e = pkg->catalogue.entries[number - 1];
    // With `raw` the gzip test is off, so IsGzip can't come back and the stored bytes are dumped
    // whatever they are.
    switch (dumpStored(package, e, !raw, out)) {
    case Dumped::Done: return finishDump(out, err);
    case Dumped::WriteFailed: return finishDump(out, err, false);
    case Dumped::CannotRead:
        err << "pakscope-cli: " << Shown(package) << ": cannot read entry " << number << "\n";
        return kExitFailed;
    case Dumped::IsGzip: break;
    }
    const auto file = FileSource::open(package);
    if (!file) {
        err << "pakscope-cli: " << Shown(package) << ": cannot read entry " << number << "\n";
        return kExitFailed;
    }
    const Inflated r = dumpInflated(*file, e, out);
    // The order of these three checks matters. An interrupt also sets writeFailed, and a writer
    // that stopped the engine may leave a result that is not ok, so the decompression is blamed
    // only when neither happened.
    if (Interrupted()) return interrupted(err);
    if (r.writeFailed) return finishDump(out, err, false);
    if (!r.result.ok()) {
        // Pushes the dump out before the message, so that on a shared terminal the explanation
        // follows the lines it speaks of.
        out.flush();
        err << "pakscope-cli: " << Shown(package) << ": entry " << number
            << " does not decompress: " << DescribeStream(r.result);
        if (r.dumped > 0)
            err << "; the dump holds only the first " << r.dumped << " bytes, which came out before the failure";
        err << "\n";
        return kExitFailed;
    }
    return finishDump(out, err);
}

int ExtractCommand(const std::string& package, const std::string& dir, bool raw,
                   const std::vector<std::size_t>& numbers, std::ostream& out, std::ostream& err) {
    const auto pkg = load(package, err);
    if (!pkg) return kExitFailed;
    const std::size_t count = pkg->catalogue.count();
    std::vector<std::size_t> indexes;
    // All numbers are checked before the folder is made or anything is written: one bad number
    // leaves the disk as it was. Repeated numbers are passed on as they are.
    for (const std::size_t n : numbers) {
        if (n > count) {
            err << "pakscope-cli: " << Shown(package) << ": no such entry: " << n
                << " (the package lists " << count << ")\n";
            return kExitFailed;
        }
        indexes.push_back(n - 1);
    }
    if (numbers.empty())
        for (std::size_t k = 0; k < count; ++k) indexes.push_back(k);

    // A folder that is not there yet is made, with its parents, as archive tools do.
    std::error_code ec;
    // symlink_status doesn't follow links, so a dangling link counts as present and no folder is
    // made through it. create_directories returns false also when there was nothing to make, hence
    // the further look at `ec`, which that call resets.
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir, ec)) &&
        !std::filesystem::create_directories(dir, ec) && ec) {
        err << "pakscope-cli: " << Shown(dir) << ": cannot create the folder: " << ec.message()
            << "\n";
        return kExitFailed;
    }

    extract::ExtractOptions options;
    options.cancelled = Interrupted;
    const extract::ExtractResult result = extract::ExtractEntries(
        package, pkg->catalogue, pkg->namePool, indexes, dir, !raw, options);
    // A run that could not start is told first; one stopped by a failed write, after the
    // entries it handled.
    const bool stoppedByWrite = result.error == extract::RunError::WriteFailed;
    // An entry's problem doesn't stop the later messages; the summary below is printed even after
    // a run error or an interrupt.
    if (result.error != extract::RunError::None && !stoppedByWrite)
        err << "pakscope-cli: " << RunErrorText(result) << "\n";
    for (const extract::EntryReport& r : result.entries)
        if (!extract::WrittenAsAsked(r))
            err << "pakscope-cli: entry " << r.index + 1 << " \"" << Shown(r.name)
                << "\": " << Shown(ProblemText(r)) << "\n";
    if (stoppedByWrite) err << "pakscope-cli: " << RunErrorText(result) << "\n";
    if (result.cancelled)
        err << "pakscope-cli: interrupted after " << result.entries.size() << " of "
            << result.requested << " entries\n";
    out << "extracted " << result.writtenAsAsked() << " of " << result.requested << " entries\n";
    out.flush();
    // Success needs both every requested entry written as asked and a summary that reached the
    // output.
    return result.allWrittenAsAsked() && out ? kExitOk : kExitFailed;
}

std::string ProblemText(const extract::EntryReport& r) {
    using extract::Problem;
    const std::string gzName = r.name + ".gz";
    std::string text;
    // The switch gives the main problem, and the notes after it are added independently. An entry
    // with Problem::None can therefore still yield text, such as only "cut short: the package
    // holds 100 of its 300 bytes"; with no note either, the result is empty.
    switch (r.problem) {
    case Problem::None: break;
    case Problem::NoSuchEntry: text = "no such entry"; break;
    case Problem::NotPlainName: text = "skipped: not a plain file name"; break;
    case Problem::FolderInTheWay: text = "a folder of that name is in the way"; break;
    case Problem::CannotCreate:
        text = std::string("cannot create a file in the folder: ") + std::strerror(r.error);
        break;
    case Problem::CannotWrite: text = std::string("cannot write: ") + std::strerror(r.error); break;
    case Problem::DecompressFailed:
        text = "decompression failed (" + r.toolDetail + "): the stored bytes were written as " +
               gzName;
        break;
    case Problem::RawNotKept:
        text = "decompression failed (" + r.toolDetail +
               ") and the stored bytes could not be written as " + gzName + ": " +
               (r.error == EEXIST ? "a file of that name exists" : std::strerror(r.error));
        break;
    }
    const auto add = [&text](const std::string& more) {
        text = text.empty() ? more : text + "; " + more;
    };
    if (r.cutShort)
        add("cut short: the package holds " + std::to_string(r.storedBytes) + " of its " +
            std::to_string(r.length) + " bytes");
    // `replacedBy` is an index from 0: a value of 4 is told as entry 5.
    if (r.replacedBy)
        add("replaced by entry " + std::to_string(*r.replacedBy + 1) + " of the same name");
    return text;
}

std::string RunErrorText(const extract::ExtractResult& r) {
    const std::string path = Shown(r.errorPath.string());
    switch (r.error) {
    case extract::RunError::None: return {};
    case extract::RunError::FolderUnusable:
        return r.errorNumber == ENOTDIR ? "not a folder: " + path
                                        : path + ": " + std::strerror(r.errorNumber);
    case extract::RunError::PackageUnopenable:
        // An error number of 0 means that no system call failed and the path was refused for not
        // being a regular file; strerror(0) would describe a success.
        return "cannot open the package " + path + ": " +
               (r.errorNumber == 0 ? "not a regular file" : std::strerror(r.errorNumber));
    case extract::RunError::WriteFailed:
        return "writing " + path + " failed: " + std::strerror(r.errorNumber) +
               "; the partial file was removed and the run stopped (" +
               std::to_string(r.entries.size()) + " of " + std::to_string(r.requested) +
               " entries handled)";
    }
    // Every listed value returns inside the switch; this gives a value outside the enumeration an
    // empty text as well.
    return {};
}

}  // namespace pakscope::cli
