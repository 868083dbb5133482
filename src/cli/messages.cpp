#include "messages.h"

#include "cli.h"
#include "shown.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace pakscope::cli {

namespace {

// One command's words. A synopsis that runs over one line goes on indented by 17 spaces,
// under the first argument of the longest command.
struct CommandWords {
    Command command;
    std::string_view name;
    std::string_view synopsis;  // what follows "pakscope-cli NAME"
    std::string_view about;     // what it does, lines of its own
    std::string_view options;   // its own options, for its help
};

constexpr CommandWords kCommands[] = {
    {Command::List, "list", "PACKAGE",
     "print the header figures and one line per index entry:\n"
     "No., name, $offset, $length, extra (tab-separated)\n",
     ""},
    {Command::Dump, "dump", "PACKAGE NO [--raw]",
     "print the hex dump of entry NO (numbered from 1); gzip entries are\n"
     "decompressed first unless --raw is given\n",
     "  --raw             dump the stored bytes, also of gzip entries\n"},
    {Command::Extract, "extract", "PACKAGE DIR [--raw] [NO ...]",
     "write entries NO ... (all when none is given) into the folder DIR\n"
     "(made when missing), one file per entry named after it; gzip entries\n"
     "are written decompressed unless --raw is given\n",
     "  --raw             write the stored bytes, also of gzip entries\n"},
    {Command::Build, "build",
     "OUT ITEM ... [--internal-name TEXT] [--software-name TEXT]\n"
     "                 [--internal-code TEXT] [--publisher TEXT] [--description TEXT]\n"
     "                 [--values A,B,C,D,E]",
     "write a new package OUT from the items in order: PACKAGE:NO takes entry\n"
     "NO of that package (numbered from 1), anything else is a loose file\n"
     "(gzip-compressed on the way unless it is gzip data already); the options\n"
     "set the header texts (UTF-8) and the five numbers\n",
     "  --internal-name TEXT, --software-name TEXT, --internal-code TEXT,\n"
     "  --publisher TEXT, --description TEXT\n"
     "                    the header texts (UTF-8; stored as GBK and cut at the\n"
     "                    field limits)\n"
     "  --values A,B,C,D,E\n"
     "                    the header's five numbers\n"},
};

constexpr std::string_view kCommonOptions = "  -h, --help        print this help\n"
                                            "  -v, --version     print the version\n";

const CommandWords& wordsOf(Command command) {
    for (const CommandWords& c : kCommands)
        if (c.command == command) return c;
    return kCommands[0];
}

// Each line of `text` with `first` before the first and `rest` before the others.
std::string indented(std::string_view text, std::string_view first, std::string_view rest) {
    std::string out;
    std::string_view prefix = first;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        out.append(prefix).append(line).append("\n");
        prefix = rest;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return out;
}

std::string synopsis(const CommandWords& c) {
    return std::string(kProgram) + " " + std::string(c.name) + " " + std::string(c.synopsis);
}

std::string pathText(std::string_view path) { return Shown(path); }

}  // namespace

std::string ProgramHelp() {
    std::string text;
    std::string_view prefix = "usage: ";
    for (const CommandWords& c : kCommands) {
        text += indented(synopsis(c), prefix, "");
        prefix = "       ";
    }
    text += std::string(prefix) + std::string(kProgram) + " [COMMAND] --help | --version\n\n";
    for (const CommandWords& c : kCommands) {
        std::string head = "  " + std::string(c.name);
        head.resize(std::max<std::size_t>(head.size() + 2, 11), ' ');
        text += indented(c.about, head, "           ");
    }
    text += "\nexit status: 0 done; 1 the work failed; 2 a usage error\n";
    return text;
}

std::string CommandHelp(Command command) {
    const CommandWords& c = wordsOf(command);
    return indented(synopsis(c), "usage: ", "") + "\n" + indented(c.about, "  ", "  ") + "\n" +
           std::string(c.options) + std::string(kCommonOptions);
}

std::string VersionText() { return std::string(kProgram) + " " + PAKSCOPE_VERSION + "\n"; }

void Tell(std::ostream& err, std::string_view text) {
    err << kProgram << ": " << text << '\n';
}

int ProgramUsageError(std::ostream& err, std::string_view problem) {
    if (!problem.empty()) Tell(err, problem);
    err << ProgramHelp();
    return kExitUsage;
}

int CommandUsageError(std::ostream& err, Command command, std::string_view problem) {
    Tell(err, problem);
    err << CommandHelp(command);
    return kExitUsage;
}

std::string UnknownCommand(std::string_view word) { return "unknown command " + Shown(word); }
std::string UnknownOption(std::string_view option) { return "unknown option " + Shown(option); }
std::string NeedsAValue(std::string_view option) { return Shown(option) + " needs a value"; }

std::string WrongArguments(Command command) {
    switch (command) {
    case Command::List: return "list takes one PACKAGE";
    case Command::Dump: return "dump takes PACKAGE and NO";
    case Command::Extract: return "extract takes PACKAGE, DIR and any NO";
    case Command::Build: return "build takes OUT and at least one ITEM";
    }
    return {};
}

std::string NotAnEntryNumber(std::string_view word) {
    return "NO must be a whole number from 1: " + Shown(word);
}
std::string ItemNumberNotFromOne(std::string_view item) {
    return "entry numbers start at 1: " + Shown(item);
}
std::string NotGbkText(std::string_view option) {
    return std::string(option) + ": the text has characters GBK cannot store";
}
std::string NotFiveValues() { return "--values takes five numbers A,B,C,D,E"; }

std::string NotARegularFile(std::string_view path) {
    return pathText(path) + ": not a regular file";
}
std::string CannotOpen(std::string_view path, int errorNumber) {
    std::string text = pathText(path) + ": cannot open";
    if (errorNumber != 0) text += std::string(": ") + std::strerror(errorNumber);
    return text;
}
std::string NotAPackage(std::string_view path) { return pathText(path) + ": not an MRP package"; }
std::string NoSuchEntry(std::string_view path, std::size_t number, std::size_t count) {
    return pathText(path) + ": no such entry: " + std::to_string(number) + " (the package lists " +
           std::to_string(count) + ")";
}

std::string IndexCut(WalkEnd end, std::size_t count) {
    const std::string head = "warning: index cut at " + std::to_string(count) + " entries ";
    if (end == WalkEnd::EntryLimit) return head + "(the most a package may list)";
    if (end == WalkEnd::PoolFull)
        return head + "(the names fill the " + std::to_string(kNamePoolBytes / 1024) +
               " KiB name pool)";
    return {};
}

std::string StoppedBySignal() { return "interrupted"; }
std::string CannotReadEntry(std::string_view path, std::size_t number) {
    return pathText(path) + ": cannot read entry " + std::to_string(number);
}
std::string DoesNotDecompress(std::string_view path, std::size_t number, const StreamResult& result,
                              std::uint64_t dumped) {
    std::string text = pathText(path) + ": entry " + std::to_string(number) +
                       " does not decompress: " + DescribeStream(result);
    if (dumped > 0)
        text += "; the dump holds only the first " + std::to_string(dumped) +
                " bytes, which came out before the failure";
    return text;
}
std::string CannotWriteDump() { return "cannot write the dump"; }
std::string CannotWriteListing() { return "cannot write the listing"; }
std::string CannotCreateFolder(std::string_view path, std::string_view reason) {
    return pathText(path) + ": cannot create the folder: " + std::string(reason);
}
std::string InterruptedAfter(std::size_t handled, std::size_t requested) {
    return "interrupted after " + std::to_string(handled) + " of " + std::to_string(requested) +
           " entries";
}
std::string Extracted(std::size_t written, std::size_t requested) {
    return "extracted " + std::to_string(written) + " of " + std::to_string(requested) +
           " entries\n";
}

std::string EntryProblem(const extract::EntryReport& r) {
    using extract::Problem;
    const std::string gzName = r.name + ".gz";
    std::string text;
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
    if (r.replacedBy)
        add("replaced by entry " + std::to_string(*r.replacedBy + 1) + " of the same name");
    return "entry " + std::to_string(r.index + 1) + " \"" + Shown(r.name) + "\": " + Shown(text);
}

std::string RunErrorText(const extract::ExtractResult& r) {
    const std::string path = pathText(r.errorPath.string());
    switch (r.error) {
    case extract::RunError::None: return {};
    case extract::RunError::FolderUnusable:
        return r.errorNumber == ENOTDIR ? "not a folder: " + path
                                        : path + ": " + std::strerror(r.errorNumber);
    case extract::RunError::PackageUnopenable:
        return "cannot open the package " + path + ": " +
               (r.errorNumber == 0 ? "not a regular file" : std::strerror(r.errorNumber));
    case extract::RunError::WriteFailed:
        return "writing " + path + " failed: " + std::strerror(r.errorNumber) +
               "; the partial file was removed and the run stopped (" +
               std::to_string(r.entries.size()) + " of " + std::to_string(r.requested) +
               " entries handled)";
    }
    return {};
}

std::string TooManySources(std::size_t most) {
    return "at most " + std::to_string(most) + " source packages fit one package";
}
std::string TooManyItems(std::size_t most) {
    return "a package holds at most " + std::to_string(most) + " items";
}
std::string NoSuchFile(std::string_view item) {
    return pathText(item) + ": no such file (and not PACKAGE:NO)";
}
std::string BuildInterrupted(std::string_view target) {
    return "interrupted; " + pathText(target) + " was not changed";
}
std::string BuildFailed(std::string_view message, std::size_t failedItem) {
    const std::string head = failedItem == 0 ? "" : "item " + std::to_string(failedItem) + ": ";
    return head + std::string(message);
}
std::string Wrote(std::string_view target, std::size_t entries, std::uint64_t bytes) {
    return "wrote " + pathText(target) + ": " + std::to_string(entries) + " entries, " +
           std::to_string(bytes) + " bytes\n";
}

}  // namespace pakscope::cli
