#include "commands.h"

#include "app/hexdump/hexdump.h"
#include "cli.h"
#include "extract/extract.h"
#include "gzipbridge/entrydata.h"
#include "package/describe.h"
#include "package/loader.h"
#include "text/gbk.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <vector>

namespace pakscope::cli {
namespace {

// Loads the package or reports why not; nullopt after a message.
std::optional<LoadedPackage> load(const std::string& path, std::ostream& err) {
    LoadedPackage pkg = LoadPackageFile(path);
    switch (pkg.status) {
    case LoadStatus::Ok: return pkg;
    case LoadStatus::CannotOpen: err << "pakscope-cli: " << path << ": cannot open\n"; break;
    case LoadStatus::NotAPackage: err << "pakscope-cli: " << path << ": not an MRP package\n"; break;
    }
    return std::nullopt;
}

bool writeDump(std::span<const std::uint8_t> bytes, std::uint32_t start, std::ostream& out) {
    return hexdump::HexDumpText(bytes, start, [&out](std::string_view chunk) {
        out.write(chunk.data(), std::streamsize(chunk.size()));
        return bool(out);
    });
}

int finishDump(std::ostream& out, std::ostream& err, bool written = true) {
    out.flush();
    if (!written || !out) {
        err << "pakscope-cli: cannot write the dump\n";
        return kExitFailed;
    }
    return kExitOk;
}

enum class Dumped { Done, CannotRead, WriteFailed, IsGzip };

// Dumps an entry's stored bytes, as far as the file holds them, straight from the file a block
// at a time: a large entry needs no buffer of its size. With gzipWanted, an entry whose bytes
// start with 1F 8B is left to the caller before anything is written.
Dumped dumpStored(const std::string& package, const EntryRecord& e, bool gzipWanted,
                  std::ostream& out) {
    const auto file = FileSource::open(package);
    if (!file) return Dumped::CannotRead;
    const std::uint64_t available =
        e.Offset < file->size() ? std::min<std::uint64_t>(e.Length, file->size() - e.Offset) : 0;
    constexpr std::size_t kBlock = std::size_t(1) << 20;  // whole lines: a multiple of 16
    std::vector<std::uint8_t> block(std::size_t(std::min<std::uint64_t>(available, kBlock)));
    for (std::uint64_t pos = 0; pos < available;) {
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(kBlock, available - pos));
        const auto want = std::span(block).first(wanted);
        const auto got = want.first(file->read(e.Offset + pos, want));
        if (pos == 0 && gzipWanted && LooksLikeGzip(got)) return Dumped::IsGzip;
        if (!writeDump(got, std::uint32_t(pos), out)) return Dumped::WriteFailed;
        if (got.size() < want.size()) return Dumped::CannotRead;  // read error, or file shrank
        pos += got.size();
    }
    return Dumped::Done;
}

}  // namespace

std::optional<std::size_t> ParseEntryNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t n = 0;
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
        out << k + 1 << '\t' << text::GbkToUtf8(pkg->name(k)) << '\t' << DollarHex(e.Offset)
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
        err << "pakscope-cli: " << package << ": no such entry: " << number << " (the package lists "
            << pkg->catalogue.count() << ")\n";
        return kExitFailed;
    }
    const EntryRecord& e = pkg->catalogue.entries[number - 1];
    switch (dumpStored(package, e, !raw, out)) {
    case Dumped::Done: return finishDump(out, err);
    case Dumped::WriteFailed: return finishDump(out, err, false);
    case Dumped::CannotRead:
        err << "pakscope-cli: " << package << ": cannot read entry " << number << "\n";
        return kExitFailed;
    case Dumped::IsGzip: break;
    }
    const EntryData data = LoadEntryData(package, e.Offset, e.Length, Decompression::IfGzip);
    if (data.status == EntryData::Status::CannotRead) {
        err << "pakscope-cli: " << package << ": cannot read entry " << number << "\n";
        return kExitFailed;
    }
    if (data.status == EntryData::Status::DecompressFailed) {
        err << "pakscope-cli: " << package << ": entry " << number
            << " does not decompress: " << data.detail << "\n";
        return kExitFailed;
    }
    return finishDump(out, err, writeDump(data.bytes, 0, out));
}

int ExtractCommand(const std::string& package, const std::string& dir, bool raw,
                   const std::vector<std::size_t>& numbers, std::ostream& out, std::ostream& err) {
    const auto pkg = load(package, err);
    if (!pkg) return kExitFailed;
    const std::size_t count = pkg->catalogue.count();
    std::vector<std::size_t> indexes;
    for (const std::size_t n : numbers) {
        if (n > count) {
            err << "pakscope-cli: " << package << ": no such entry: " << n
                << " (the package lists " << count << ")\n";
            return kExitUsage;
        }
        indexes.push_back(n - 1);
    }
    if (numbers.empty())
        for (std::size_t k = 0; k < count; ++k) indexes.push_back(k);

    const extract::ExtractResult result =
        extract::ExtractEntries(package, pkg->catalogue, pkg->namePool, indexes, dir, !raw);
    if (!result.error.empty()) err << "pakscope-cli: " << result.error << "\n";
    for (const extract::EntryReport& r : result.entries)
        if (!extract::WrittenAsAsked(r))
            err << "pakscope-cli: entry " << r.index + 1 << " \"" << r.name << "\": " << r.reason
                << "\n";
    out << "extracted " << result.writtenAsAsked() << " of " << result.requested << " entries\n";
    out.flush();
    return result.allWrittenAsAsked() && out ? kExitOk : kExitFailed;
}

}  // namespace pakscope::cli
