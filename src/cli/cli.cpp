#include "cli.h"

#include "build_command.h"
#include "commands.h"

#include <ostream>

namespace pakscope::cli {

namespace {

constexpr const char* kUsage =
    "usage: pakscope-cli list PACKAGE\n"
    "       pakscope-cli dump PACKAGE NO [--raw]\n"
    "       pakscope-cli extract PACKAGE DIR [--raw] [NO ...]\n"
    "       pakscope-cli build OUT ITEM ... [--internal-name TEXT] [--software-name TEXT]\n"
    "                 [--internal-code TEXT] [--publisher TEXT] [--description TEXT]\n"
    "                 [--values A,B,C,D,E]\n"
    "\n"
    "  list   print the header figures and one line per index entry:\n"
    "         No., name, $offset, $length, extra (tab-separated)\n"
    "  dump   print the hex dump of entry NO (numbered from 1); gzip entries are\n"
    "         decompressed first unless --raw is given\n"
    "  extract  write entries NO ... (all when none is given) into the folder DIR\n"
    "         (made when missing), one file per entry named after it; gzip entries\n"
    "         are written decompressed unless --raw is given\n"
    "  build  write a new package OUT from items in order: PACKAGE:NO takes entry NO\n"
    "         of that package, anything else is a loose file (gzip-compressed on the\n"
    "         way unless it is gzip data already); the options\n"
    "         set the header texts (UTF-8) and the five numbers\n";

int usage(std::ostream& err, const std::string& problem) {
    if (!problem.empty()) err << "pakscope-cli: " << problem << "\n";
    err << kUsage;
    return kExitUsage;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err, "");
    const std::string& command = args[0];
    if (command == "-h" || command == "--help" || command == "help") {
        out << kUsage;
        return kExitOk;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "build") return BuildCommand(rest, out, err);
    if (command == "list") {
        if (rest.size() != 1) return usage(err, "list takes one PACKAGE");
        return ListCommand(rest[0], out, err);
    }
    bool raw = false;
    std::vector<std::string> positional;
    if (command == "dump" || command == "extract") {
        // Both take the one option --raw, anywhere among their arguments.
        for (const auto& a : rest) {
            if (a == "--raw") raw = true;
            else if (a.size() > 1 && a[0] == '-' && a != "-") return usage(err, "unknown option " + a);
            else positional.push_back(a);
        }
    }
    if (command == "dump") {
        if (positional.size() != 2) return usage(err, "dump takes PACKAGE and NO");
        const auto number = ParseEntryNumber(positional[1]);
        if (!number) return usage(err, "NO must be a whole number from 1: " + positional[1]);
        return DumpCommand(positional[0], *number, raw, out, err);
    }
    if (command == "extract") {
        if (positional.size() < 2) return usage(err, "extract takes PACKAGE, DIR and any NO");
        std::vector<std::size_t> numbers;
        for (std::size_t i = 2; i < positional.size(); ++i) {
            const auto number = ParseEntryNumber(positional[i]);
            if (!number) return usage(err, "NO must be a whole number from 1: " + positional[i]);
            numbers.push_back(*number);
        }
        return ExtractCommand(positional[0], positional[1], raw, numbers, out, err);
    }
    return usage(err, "unknown command " + command);
}

}  // namespace pakscope::cli
