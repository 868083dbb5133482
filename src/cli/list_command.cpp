// pakscope-cli list PACKAGE: the header figures as the main window's status bar shows them,
// then one tab-separated line per entry; with --json, one JSON document (list_json.cpp).
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "package/describe.h"
#include "shown.h"
#include "text/gbk.h"

#include <ostream>

namespace pakscope::cli {

// Parses the line, checks the limits and then lists by one of two ways: the JSON document, left to
// ListJsonCommand(), or plain text written here. Options have to be added before parse() and read
// after it. The limits are read even without --json, so a bad value is refused before the package
// is opened.
int ListCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::List);
    line.addFlag("json");
    AddCheckLimits(line);
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 1) return line.usageError(err, WrongArguments(Command::List));
    int status = kExitOk;
    const auto limits = ReadCheckLimits(line, err, status);
    if (!limits) return status;

    // Comes before OpenPackage() because ListJsonCommand() opens the package by itself, or
    // replaces the process altogether in the program built without Qt.
    if (line.isSet("json")) return ListJsonCommand(positional[0], *limits, out, err);

    const auto pkg = OpenPackage(positional[0], err);
    if (!pkg) return kExitFailed;
    out << FileSizeText(pkg->header) << '\n'
        << HeaderSizeText(pkg->header) << '\n'
        << ContentText(pkg->catalogue.count()) << '\n'
        << InfoOffsetText(pkg->header) << '\n';
    for (std::size_t k = 0; k < pkg->catalogue.count(); ++k) {
        const EntryRecord& e = pkg->catalogue.entries[k];
        // Index 0 is printed as entry 1, the numbering the other commands take.
        out << k + 1 << '\t' << Shown(text::GbkToUtf8(pkg->name(k))) << '\t' << DollarHex(e.Offset)
            << '\t' << DollarHex(e.Length) << '\t' << SignedDecimal(e.Extra) << '\n';
    }
    // No write above is checked: a failed stream stays failed, so one test at the end is enough.
    return FinishListing(out, err);
}

}  // namespace pakscope::cli
