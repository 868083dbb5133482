#include "commands.h"

#include "app/hexdump/hexdump.h"
#include "cli.h"
#include "gzipbridge/entrydata.h"
#include "package/describe.h"
#include "package/loader.h"
#include "text/gbk.h"

#include <ostream>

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
    const EntryData data = LoadEntryData(package, e.Offset, e.Length, raw ? Decompression::Never : Decompression::IfGzip);
    if (data.status == EntryData::Status::CannotRead) {
        err << "pakscope-cli: " << package << ": cannot read entry " << number << "\n";
        return kExitFailed;
    }
    if (data.status == EntryData::Status::DecompressFailed) {
        err << "pakscope-cli: " << package << ": entry " << number
            << " does not decompress: " << data.detail << "\n";
        return kExitFailed;
    }
    const bool written = hexdump::HexDumpText(data.bytes, 0, [&out](std::string_view chunk) {
        out.write(chunk.data(), std::streamsize(chunk.size()));
        return bool(out);
    });
    out.flush();
    if (!written || !out) {
        err << "pakscope-cli: cannot write the dump\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace pakscope::cli
