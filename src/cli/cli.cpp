#include "cli.h"

#include "commands.h"

#include <ostream>

namespace pakscope::cli {

namespace {

constexpr const char* kUsage =
    "usage: pakscope-cli list PACKAGE\n"
    "       pakscope-cli dump PACKAGE NO [--raw]\n"
    "\n"
    "  list   print the header figures and one line per index entry:\n"
    "         No., name, $offset, $length, extra (tab-separated)\n"
    "  dump   print the hex dump of entry NO (numbered from 1); gzip entries are\n"
    "         decompressed first unless --raw is given\n";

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
    if (command == "list") {
        if (rest.size() != 1) return usage(err, "list takes one PACKAGE");
        return ListCommand(rest[0], out, err);
    }
    if (command == "dump") {
        bool raw = false;
        std::vector<std::string> positional;
        for (const auto& a : rest) {
            if (a == "--raw") raw = true;
            else if (a.size() > 1 && a[0] == '-' && a != "-") return usage(err, "unknown option " + a);
            else positional.push_back(a);
        }
        if (positional.size() != 2) return usage(err, "dump takes PACKAGE and NO");
        const auto number = ParseEntryNumber(positional[1]);
        if (!number) return usage(err, "NO must be a whole number from 1: " + positional[1]);
        return DumpCommand(positional[0], *number, raw, out, err);
    }
    return usage(err, "unknown command " + command);
}

}  // namespace pakscope::cli
