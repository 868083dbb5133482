// pakscope-cli widths PACKAGE NO [--top N] [--raw]: the width finder's candidates for a raw
// picture entry, best first, one line each: width, height, score (tab-separated).
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "pictureentry.h"
#include "viewer/widthfinder.h"

#include <cstdio>
#include <ostream>

namespace pakscope::cli {

namespace {
constexpr std::size_t kDefaultTop = 5;
}

// Both numbers are checked before the package is read, so a mistyped one costs no work and ends as
// a usage error.
int WidthsCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Widths);
    line.addFlag("raw");
    line.addValue("top");
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Widths));
    const auto number = ParseEntryNumber(positional[1]);
    if (!number) return line.usageError(err, NotAnEntryNumber(positional[1]));
    std::size_t top = kDefaultTop;
    if (const auto text = line.value("top")) {
        // --top goes through the same parser as the entry number and so accepts the same
        // spellings; only the message differs.
        const auto n = ParseEntryNumber(*text);
        if (!n) return line.usageError(err, NotACount("--top", *text));
        top = *n;
    }

    // The call is handed err, so nothing is added here when it gives no bytes.
    const auto bytes = PictureBytes(positional[0], *number, line.isSet("raw"), err);
    if (!bytes) return kExitFailed;
    const viewer::WidthRanking ranking = viewer::FindWidths(*bytes);
    // The warning goes to err, which keeps out purely tab-separated. The candidates are listed all
    // the same.
    if (!ranking.confident) Tell(err, Warning(NoConfidentWidth()));
    // Ends at whichever is shorter, the ranking or top.
    for (std::size_t i = 0; i < ranking.candidates.size() && i < top; ++i) {
        const viewer::WidthCandidate& c = ranking.candidates[i];
        char score[32];
        // Three decimals, so 0.98765 prints as 0.988; snprintf cuts at the buffer's size instead
        // of running past it.
        std::snprintf(score, sizeof score, "%.3f", c.score);
        out << c.width << '\t' << c.height << '\t' << score << '\n';
    }
    return FinishListing(out, err);
}

}  // namespace pakscope::cli
