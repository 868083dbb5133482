// The program's own line: --help, --version, or a command word and the command's arguments.
#include "cli.h"

#include "commandline.h"
#include "commands.h"

#include <ostream>

namespace pakscope::cli {

// Picks the command and hands it the rest of the line. Parsing stops at the first word that is not
// an option, so in "list -x" the -x is left for ListCommand, while options before that word are
// the program's own. Help, version and bad options end the call through parse(), before a command
// is looked up.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line(std::nullopt);
    line.stopAtFirstPositional();
    if (const auto done = line.parse(args, out, err)) return *done;
    Arguments words = line.positional();
    if (words.empty()) return line.usageError(err, "");
    const std::string command = words.front();
    // The handlers expect their arguments without the command word, so it is copied out first and
    // then dropped.
    words.erase(words.begin());
    if (command == "help") {
        out << ProgramHelp();
        return kExitOk;
    }
    if (command == "list") return ListCommand(words, out, err);
    if (command == "dump") return DumpCommand(words, out, err);
    if (command == "extract") return ExtractCommand(words, out, err);
    if (command == "build") return BuildCommand(words, out, err);
    if (command == "unpack") return UnpackCommand(words, out, err);
    if (command == "pack") return PackCommand(words, out, err);
    if (command == "widths") return WidthsCommand(words, out, err);
    if (command == "picture") return PictureCommand(words, out, err);
    if (command == "diff") return DiffCommand(words, out, err);
    if (command == "verify") return VerifyCommand(words, out, err);
    if (command == "grep") return GrepCommand(words, out, err);
    if (command == "text") return TextCommand(words, out, err);
    if (command == "thumbnail") return ThumbnailCommand(words, out, err);
    return line.usageError(err, UnknownCommand(command));
}

}  // namespace pakscope::cli
