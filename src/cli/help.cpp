// The help texts of the program and of each command, and the usage errors that show them.
#include "messages.h"

#include "cli.h"

#include <algorithm>
#include <ostream>

namespace pakscope::cli {

namespace {

// One command's words. A synopsis that runs over one line goes on indented by 17 spaces,
// under the first argument of the longest command.
struct CommandWords {
    // The key wordsOf() looks for; each command has one row.
    Command command;
    std::string_view name;
    // Printed with no added indentation on its later lines, so a line break in here must bring its
    // own spaces.
    std::string_view synopsis;  // what follows "pakscope-cli NAME"
    // Holds no indentation, because ProgramHelp() and CommandHelp() indent the same lines by
    // different amounts.
    std::string_view about;     // what it does, lines of its own
    // Printed as it stands, so it carries its own indentation and final newline. It is empty for a
    // command without options of its own.
    std::string_view options;   // its own options, for its help
};

// The order of the rows is the order of both lists in ProgramHelp(). Limits and defaults quoted
// here, such as 64G, 4096 or "5 when not given", are plain words: nothing in this table ties them
// to the code that applies them, so a change there needs one here. Option descriptions start after
// 20 characters, which keeps them in line with kCommonOptions.
constexpr CommandWords kCommands[] = {
    {Command::List, "list", "PACKAGE [--json] [--max-unpacked BYTES]",
     "print the header figures and one line per index entry:\n"
     "No., name, $offset, $length, extra (tab-separated)\n",
     "  --json            print the header, the info block and every entry with\n"
     "                    its storage and stream status as one JSON document\n"
     "  --max-unpacked BYTES\n"
     "                    with --json: decompress at most BYTES in all (K, M, G,\n"
     "                    T: KiB, MiB, GiB, TiB; 64G when not given); the streams\n"
     "                    past it are reported \"not checked\"\n"},
    {Command::Dump, "dump", "PACKAGE NO [--raw]",
     "print the hex dump of entry NO (numbered from 1); gzip entries are\n"
     "decompressed first unless --raw is given; the character column shows\n"
     "bytes 0x20-0x7E and a \".\" for every other byte\n",
     "  --raw             dump the stored bytes, also of gzip entries\n"},
    {Command::Text, "text", "PACKAGE NO [--encoding gbk|utf8|latin1]",
     "print entry NO as text in UTF-8 (gzip entries decompressed first): line\n"
     "breaks as newlines, control bytes and bytes that do not decode as \\xNN;\n"
     "exit status 1 when a byte does not decode\n",
     "  --encoding gbk|utf8|latin1\n"
     "                    the entry's encoding (gbk when not given)\n"},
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
    {Command::Unpack, "unpack", "PACKAGE DIR [--pictures] [--order bgr|rgb] [--text]",
     "take the package apart into the folder DIR (new or empty): DIR/pakscope.json\n"
     "(the manifest), one file per entry under DIR/files/ (gzip entries\n"
     "decompressed) and the stored gzip bytes under DIR/.pakscope/; a warning\n"
     "names each fact of the package that pack will not reproduce\n",
     "  --pictures        also write \".bmp\" entries as PNG pictures at the\n"
     "                    width the main window opens them at\n"
     "  --order bgr|rgb   with --pictures: the top five bits of a pixel are blue\n"
     "                    (bgr, when not given) or red (rgb); pack reads the\n"
     "                    pictures back the same way\n"
     "  --text            write entries that are GBK text as UTF-8 files; pack\n"
     "                    converts them back to GBK\n"},
    {Command::Pack, "pack", "DIR OUT",
     "build the package OUT from the folder DIR made by unpack: unchanged\n"
     "entries go back byte for byte, changed files are stored as the manifest\n"
     "says, a changed picture goes back over its entry's pixels at its own\n"
     "width when its size fits them; OUT is replaced only when the whole\n"
     "package is written\n",
     ""},
    {Command::Widths, "widths", "PACKAGE NO [--top N] [--raw]",
     "rank the widths of entry NO as a raw 16-bit picture, best first, one\n"
     "line each: width, height, score (tab-separated); gzip entries are\n"
     "decompressed first unless --raw is given\n",
     "  --top N           print the best N widths (5 when not given)\n"
     "  --raw             use the stored bytes, also of gzip entries\n"},
    {Command::Picture, "picture",
     "PACKAGE NO -o OUT.png [--width W|auto]\n"
     "                 [--order bgr|rgb] [--raw]",
     "write entry NO as a PNG picture, whole, W pixels wide (the last row\n"
     "padded black); gzip entries are decompressed first unless --raw is given\n",
     "  -o OUT.png        the picture to write (replaced only when whole)\n"
     "  --width W|auto    pixels per row, 1 to 65535; auto: the width finder's\n"
     "                    first choice; when not given, the width the main\n"
     "                    window opens the entry at\n"
     "  --order bgr|rgb   the top five bits of a pixel are blue (bgr, when not\n"
     "                    given) or red (rgb)\n"
     "  --raw             use the stored bytes, also of gzip entries\n"},
    {Command::Diff, "diff", "A B [--json] [--max-unpacked BYTES]",
     "compare package A with package B: header and info-block fields, entries\n"
     "only in one, moved, with changed content (after decompression), stored\n"
     "differently, or with another extra word; one line per difference, none\n"
     "when they are the same; exit status 0 same, 1 different, 2 trouble\n"
     "(also when only entries the budget left unchecked remain)\n",
     "  --json            print the report as one JSON document\n"
     "  --max-unpacked BYTES\n"
     "                    decompress at most BYTES in all (K, M, G, T: KiB, MiB,\n"
     "                    GiB, TiB; 64G when not given); the entries past it are\n"
     "                    reported \"not checked\"\n"},
    {Command::Verify, "verify", "PACKAGE... [--json] [--strict] [--max-unpacked BYTES]",
     "check each package's header, index, data records, gzip streams and\n"
     "names: one line per finding (error, warning or note), then a summary\n"
     "line per package; exit status 1 when any package has an error\n",
     "  --json            print the findings as a JSON array, one object per\n"
     "                    package (entries numbered from 1)\n"
     "  --strict          fail (exit status 1) on warnings too\n"
     "  --max-unpacked BYTES\n"
     "                    decompress at most BYTES per package (K, M, G, T: KiB,\n"
     "                    MiB, GiB, TiB; 64G when not given); the streams past it\n"
     "                    are warnings \"not checked: budget reached\"\n"},
    {Command::Grep, "grep",
     "PATTERN PACKAGE... [--hex] [--encoding gbk|utf8|both] [-i]\n"
     "                 [--json] [-c]",
     "look for PATTERN in what every entry shows (gzip entries decompressed):\n"
     "one line per match, PATH:NO:NAME:OFFSET: and the text around it; exit\n"
     "status 0 when something matched, 1 when nothing did, 2 on trouble\n",
     "  --hex             PATTERN is bytes in hex digits (\"1F 8B 08\", \"1f8b08\")\n"
     "  --encoding gbk|utf8|both\n"
     "                    look for the text's GBK bytes, its UTF-8 bytes, or\n"
     "                    both (when not given)\n"
     "  -i                ignore the case of ASCII letters\n"
     "  -c                print PATH:COUNT per package instead of the matches\n"
     "  --json            print the matches (with -c the counts) as a JSON array\n"},
    {Command::Thumbnail, "thumbnail", "PACKAGE OUT.png [--size N]",
     "write the package's thumbnail as a PNG of at most N x N pixels: the\n"
     "largest \".bmp\" entry whose width the width finder is sure of, made\n"
     "smaller to fit with its aspect kept, else the program's icon with the\n"
     "number of entries on it\n",
     "  --size N          the longest side, 1 to 4096 pixels (128 when not given)\n"},
};

// Closes the help of each command, directly after its own options and without a blank line
// between, so the descriptions must start at the same column as those in kCommands.
constexpr std::string_view kCommonOptions = "  -h, --help        print this help\n"
                                            "  -v, --version     print the version\n";

// Searches the table from the top. The reference stays valid for the whole run, since it points
// into a constant table.
const CommandWords& wordsOf(Command command) {
    for (const CommandWords& c : kCommands)
        if (c.command == command) return c;
    // Reached only for a command without a row. It keeps the function defined for such a value by
    // giving the first row, so a new command needs its row or its help would show the words of
    // "list".
    return kCommands[0];
}

// Each line of `text` with `first` before the first and `rest` before the others.
std::string indented(std::string_view text, std::string_view first, std::string_view rest) {
    // An empty `text` skips the loop and gives an empty string, without even the first prefix.
    std::string out;
    std::string_view prefix = first;
    while (!text.empty()) {
        // On a last line without a newline `end` is npos, and substr(0, npos) takes all that is
        // left.
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Each line gets a newline whether or not the text ended in one. So a synopsis, which has
        // none, comes out complete, and "a\nb\n" gives two lines with no empty third.
        out.append(prefix).append(line).append("\n");
        prefix = rest;
        // The test for npos is needed: npos + 1 wraps to 0, which would take the same text again
        // and never end the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return out;
}

// The full command line of one command, without a newline at its end; indented() adds that. The
// views are turned into strings because the joins need a std::string on one side.
std::string synopsis(const CommandWords& c) {
    return std::string(kProgram) + " " + std::string(c.name) + " " + std::string(c.synopsis);
}

}  // namespace

// Goes through the table twice: first for the usage lines of all commands, then for what each one
// does. The options are left to CommandHelp().
std::string ProgramHelp() {
    std::string text;
    // Only the first synopsis carries the word; later ones get seven spaces, the same width, so
    // that the program names stand under each other.
    std::string_view prefix = "usage: ";
    for (const CommandWords& c : kCommands) {
        // The empty last argument leaves continuation lines alone, as the synopsis texts already
        // hold their spaces.
        text += indented(synopsis(c), prefix, "");
        prefix = "       ";
    }
    // By now `prefix` is the seven spaces, which lines this up with the commands above.
    text += std::string(prefix) + std::string(kProgram) + " [COMMAND] --help | --version\n\n";
    for (const CommandWords& c : kCommands) {
        std::string head = "  " + std::string(c.name);
        // Pads the name to 11 characters but keeps at least two spaces after it. "  list" has 6,
        // so max(8, 11) gives 11; "  thumbnail" has 11 already, so max(13, 11) gives 13 and its
        // first line starts two columns further right than the rest.
        head.resize(std::max<std::size_t>(head.size() + 2, 11), ' ');
        // The eleven spaces match the padding above; change the two together.
        text += indented(c.about, head, "           ");
    }
    // The general meaning. The texts of diff and grep above give their own, where 1 means a
    // difference or no match and 2 means trouble.
    text += "\nexit status: 0 done; 1 the work failed; 2 a usage error\n";
    return text;
}

// Puts together the usage line, a blank line, the description indented by two spaces, another
// blank line and the options. CommandUsageError() prints the same text after the problem.
std::string CommandHelp(Command command) {
    const CommandWords& c = wordsOf(command);
    return indented(synopsis(c), "usage: ", "") + "\n" + indented(c.about, "  ", "  ") + "\n" +
           std::string(c.options) + std::string(kCommonOptions);
}

// Ends in a newline, so it can be written as it is. PAKSCOPE_VERSION is a macro and has to be
// defined by the build as a string.
std::string VersionText() {
    return std::string(kProgram) + " " + PAKSCOPE_VERSION + "\n";
}

// Adds the program's name and the newline, so `text` must come without either. Messages that
// already end in a newline, such as Extracted(), are meant for `out` instead.
void Tell(std::ostream& err, std::string_view text) {
    err << kProgram << ": " << text << '\n';
}

// The same line as Tell() writes, but as a string, for grep, whose workers pass their messages
// through OrderedOutput rather than to the stream. The two formats are kept equal by hand.
std::string ToldLine(std::string_view text) {
    return std::string(kProgram) + ": " + std::string(text) + "\n";
}

// For errors before a command is known, hence the help of the whole program. An empty `problem`
// gives the help alone, with no message line in front.
int ProgramUsageError(std::ostream& err, std::string_view problem) {
    if (!problem.empty()) Tell(err, problem);
    err << ProgramHelp();
    return kExitUsage;
}

// Shows the help of the one command only. Unlike ProgramUsageError() it writes the problem line
// without testing for an empty text. The returned status is meant to be passed on as the command's
// own.
int CommandUsageError(std::ostream& err, Command command, std::string_view problem) {
    Tell(err, problem);
    err << CommandHelp(command);
    return kExitUsage;
}

}  // namespace pakscope::cli
