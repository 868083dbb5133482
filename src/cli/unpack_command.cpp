// pakscope-cli unpack PACKAGE DIR [--pictures] [--order bgr|rgb] [--text]: a package into a
// folder and a manifest.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "interrupt.h"
#include "roundtrip/unpack.h"

#include <ostream>

namespace pakscope::cli {

int UnpackCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Unpack);
    line.addFlag("pictures");
    line.addFlag("text");
    AddChannelOrder(line);
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Unpack));
    int status = kExitOk;
    const auto order = ReadChannelOrder(line, err, status);
    if (!order) return status;

    roundtrip::UnpackOptions options;
    options.pictures = line.isSet("pictures");
    options.order = *order;
    options.texts = line.isSet("text");
    // SIGINT or SIGTERM stops the run between pieces; what it made is taken away.
    options.keepGoing = [] { return !Interrupted(); };
    const roundtrip::UnpackResult r = roundtrip::Unpack(positional[0], positional[1], options);
    if (r.status == roundtrip::UnpackResult::Status::FolderNotEmpty)
        return line.usageError(err, r.error);
    for (const std::string& w : r.warnings)
        Tell(err, Warning(w));
    if (!r.ok()) {
        Tell(err, r.status == roundtrip::UnpackResult::Status::Stopped
                      ? UnpackInterrupted(positional[1])
                      : r.error);
        return kExitFailed;
    }
    out << Unpacked(positional[1], r.entries);
    out.flush();
    return out ? kExitOk : kExitFailed;
}

}  // namespace pakscope::cli
