// pakscope-cli list --json PACKAGE: one JSON document (health/listing.h), its stream checks
// within --max-unpacked BYTES and stopped by SIGINT or SIGTERM.
#include "cli.h"
#include "commands.h"
#include "health/listing.h"
#include "interrupt.h"
#include "messages.h"

#include <QJsonDocument>

#include <ostream>

namespace pakscope::cli {

int ListJsonCommand(const std::string& path, const health::CheckLimits& limits, std::ostream& out,
                    std::ostream& err) {
    const auto pkg = OpenPackage(path, err);
    if (!pkg) return kExitFailed;
    const health::PackageListing listing = health::ListJson(path, *pkg, limits);
    if (Interrupted()) {
        Tell(err, StoppedBySignal());
        return kExitFailed;
    }
    if (listing.notChecked > 0) Tell(err, Warning(NotCheckedEntries(listing.notChecked)));
    out << QJsonDocument(listing.json).toJson().toStdString();
    return FinishListing(out, err);
}

}  // namespace pakscope::cli
