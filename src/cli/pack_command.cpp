// pakscope-cli pack DIR OUT: a package again from an unpacked folder.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "interrupt.h"
#include "roundtrip/pack.h"

#include <ostream>

namespace pakscope::cli {

int PackCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Pack);
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() != 2) return line.usageError(err, WrongArguments(Command::Pack));

    // SIGINT or SIGTERM stops the run between pieces; OUT stays as it was.
    const roundtrip::KeepGoing keepGoing = [] { return !Interrupted(); };
    const roundtrip::PackResult r = roundtrip::Pack(positional[0], positional[1], keepGoing);
    if (!r.ok) {
        Tell(err, r.stopped ? BuildInterrupted(positional[1]) : r.error);
        return kExitFailed;
    }
    out << Wrote(positional[1], r.entries, r.bytes);
    out.flush();
    return out ? kExitOk : kExitFailed;
}

}  // namespace pakscope::cli
