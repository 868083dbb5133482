// pakscope-cli verify PACKAGE... [--json] [--strict] [--max-unpacked BYTES]: every finding of
// each package, then its summary; the packages are checked on every core.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "health/verify.h"
#include "interrupt.h"
#include "verify_messages.h"

#include <QJsonDocument>

#include <ostream>

namespace pakscope::cli {

// Reports are gathered for all the packages first and printed afterwards, in one of two forms. The
// exit status is worked out from the same reports, so it does not depend on the form chosen.
int VerifyCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Verify);
    line.addFlag("json");
    line.addFlag("strict");
    AddCheckLimits(line);
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.empty()) return line.usageError(err, WrongArguments(Command::Verify));
    int status = kExitOk;
    // When no limits come back, status holds the exit code to return.
    const auto limits = ReadCheckLimits(line, err, status);
    if (!limits) return status;

    const std::vector<std::filesystem::path> paths(positional.begin(), positional.end());
    const std::vector<health::VerifyReport> reports = health::VerifyPackages(paths, 0, *limits);
    // Tested before anything is printed, so an interrupted run gives no listing that could pass
    // for a full one.
    if (Interrupted()) {
        Tell(err, StoppedBySignal());
        return kExitFailed;
    }
    // Errors fail the run; under --strict warnings do too.
    bool failed = false;
    // One bad package fails the whole run. A package with one warning and no errors passes, but
    // fails under --strict; notes alone never do.
    for (const health::VerifyReport& r : reports)
        failed = failed || r.count(health::Severity::Error) > 0 ||
                 (line.isSet("strict") && r.count(health::Severity::Warning) > 0);
    if (line.isSet("json")) {
        out << QJsonDocument(health::VerifyJson(reports)).toJson().toStdString();
    } else {
        for (const health::VerifyReport& r : reports) {
            for (const health::Finding& f : r.findings)
                out << FindingLine(r, f);
            out << VerifySummary(r);
        }
    }
    // Output that could not be finished fails the run even when every package passed.
    if (FinishListing(out, err) != kExitOk) return kExitFailed;
    return failed ? kExitFailed : kExitOk;
}

}  // namespace pakscope::cli
