// pakscope-cli diff A B [--json] [--max-unpacked BYTES]: what changed from package A to package
// B, one line per difference (or one JSON document). Exit status 0 same, 1 different, 2 usage
// or trouble, which includes entries left unchecked by the budget when nothing else differs.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "health/diff.h"
#include "interrupt.h"
#include "shown.h"

#include <ostream>

namespace pakscope::cli {

namespace {

std::string unreadable(const health::PackageDiff& diff, const std::string& path) {
    if (diff.loadStatus == LoadStatus::NotAPackage) return NotAPackage(path);
    if (diff.openError.notRegularFile) return NotARegularFile(path);
    return CannotOpen(path, diff.openError.number);
}

void tellCut(std::ostream& err, const std::string& path, WalkEnd end, std::size_t count) {
    if (const std::string cut = IndexCut(end, count); !cut.empty())
        Tell(err, Shown(path) + ": " + cut);
}

}  // namespace

int DiffCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Diff);
    line.addFlag("json");
    AddCheckLimits(line);
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Diff));
    int status = kExitOk;
    const auto limits = ReadCheckLimits(line, err, status);
    if (!limits) return status;
    const std::string& a = positional[0];
    const std::string& b = positional[1];

    const health::PackageDiff diff = health::DiffPackages(a, b, 0, *limits);
    if (Interrupted()) {
        Tell(err, StoppedBySignal());
        return kExitFailed;
    }
    if (diff.status != health::DiffStatus::Compared) {
        Tell(err, unreadable(diff, diff.status == health::DiffStatus::AUnreadable ? a : b));
        return kExitUsage;
    }
    tellCut(err, a, diff.walkEndA, diff.countA);
    tellCut(err, b, diff.walkEndB, diff.countB);
    const std::size_t notChecked = diff.notChecked();
    if (notChecked > 0) Tell(err, Warning(NotCheckedEntries(notChecked)));
    if (line.isSet("json")) {
        out << health::DiffJson(diff, a, b).toJson(QJsonDocument::Indented).toStdString();
    } else {
        for (const std::string& text : health::DiffLines(diff, Shown))
            out << text << '\n';
    }
    if (FinishListing(out, err) != kExitOk) return kExitUsage;
    if (diff.same()) return kExitOk;
    // Only unchecked entries: whether the packages differ is not known.
    const bool differs = !diff.fields.empty() || diff.entries.size() > notChecked;
    return differs ? kExitFailed : kExitUsage;
}

}  // namespace pakscope::cli
