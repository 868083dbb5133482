// pakscope-cli extract PACKAGE DIR [--raw] [NO ...]: entries into a folder, one file each.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "extract/extract.h"
#include "interrupt.h"

#include <filesystem>
#include <ostream>

namespace pakscope::cli {

int ExtractCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Extract);
    line.addFlag("raw");
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() < 2) return line.usageError(err, WrongArguments(Command::Extract));
    std::vector<std::size_t> numbers;
    for (std::size_t i = 2; i < positional.size(); ++i) {
        const auto number = ParseEntryNumber(positional[i]);
        if (!number) return line.usageError(err, NotAnEntryNumber(positional[i]));
        numbers.push_back(*number);
    }
    const std::string& package = positional[0];
    const std::string& dir = positional[1];

    const auto pkg = OpenPackage(package, err);
    if (!pkg) return kExitFailed;
    const std::size_t count = pkg->catalogue.count();
    std::vector<std::size_t> indexes;
    for (const std::size_t n : numbers) {
        if (n > count) {
            Tell(err, NoSuchEntry(package, n, count));
            return kExitFailed;
        }
        indexes.push_back(n - 1);
    }
    if (numbers.empty())
        for (std::size_t k = 0; k < count; ++k)
            indexes.push_back(k);

    // A folder that is not there yet is made, with its parents, as archive tools do.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir, ec)) &&
        !std::filesystem::create_directories(dir, ec) && ec) {
        Tell(err, CannotCreateFolder(dir, ec.message()));
        return kExitFailed;
    }

    extract::ExtractOptions options;
    options.cancelled = Interrupted;
    const extract::ExtractResult result = extract::ExtractEntries(
        package, pkg->catalogue, pkg->namePool, indexes, dir, !line.isSet("raw"), options);
    // A run that could not start is told first; one stopped by a failed write, after the
    // entries it handled.
    const bool stoppedByWrite = result.error == extract::RunError::WriteFailed;
    if (result.error != extract::RunError::None && !stoppedByWrite) Tell(err, RunErrorText(result));
    for (const extract::EntryReport& r : result.entries)
        if (!extract::WrittenAsAsked(r)) Tell(err, EntryProblem(r));
    if (stoppedByWrite) Tell(err, RunErrorText(result));
    if (result.cancelled) Tell(err, InterruptedAfter(result.entries.size(), result.requested));
    out << Extracted(result.writtenAsAsked(), result.requested);
    out.flush();
    return result.allWrittenAsAsked() && out ? kExitOk : kExitFailed;
}

}  // namespace pakscope::cli
