// pakscope-cli grep PATTERN PACKAGE... [--hex] [--encoding gbk|utf8|both] [-i] [--json] [-c]:
// every match in what the packages' entries show, one line each. The packages are searched on
// every core; the output follows the order of the arguments, each package's as it is found
// once those before it are done.
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "interrupt.h"
#include "orderedoutput.h"
#include "search/context.h"
#include "search/packagesearch.h"
#include "shown.h"
#include "text/gbk.h"
#include "text/hex.h"
#include "work/parallelfor.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <ostream>

namespace pakscope::cli {

namespace {

// As grep has it: 2 when a package or an entry could not be read, whatever else was found.
constexpr int kExitTrouble = kExitUsage;

// Picked once in GrepCommand from -c and --json. Lines and Json are written match by match while a
// package is searched; the two count forms wait until its search has ended.
enum class Shape { Lines, Counts, Json, JsonCounts };

// The length is passed along because a string_view need not end in a null byte.
QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// One element of the --json array, on a line of its own.
std::string jsonElement(const QJsonObject& o) {
    // The newline leads and none follows, so GrepCommand has to add the one before the closing
    // bracket itself.
    return "\n" + QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Builds the object for one match. The entry's name comes in as stored GBK bytes and goes out as
// UTF-8.
std::string matchJson(const std::string& path, std::string_view gbkName, const search::Match& m) {
    // m.entry counts from 0 and the printed number from 1, so index 4 appears as 5. The casts pick
    // one QJsonValue constructor, which a bare unsigned 64-bit value would leave ambiguous.
    QJsonObject o{{"package", qs(path)},
                  {"entry", qint64(m.entry + 1)},
                  {"name", qs(text::GbkToUtf8(gbkName))},
                  {"offset", qint64(m.offset)},
                  {"encoding", qs(search::FormLabel(m.form))}};
    // When the name does not convert cleanly its text cannot stand for the stored bytes, so these
    // are added in hex.
    if (!text::ConvertsCleanly(gbkName))
        o.insert("name_hex",
                 qs(text::ToHex(std::span(reinterpret_cast<const std::uint8_t*>(gbkName.data()),
                                          gbkName.size()))));
    return jsonElement(o);
}

// Searches package `k` and says what it found through `output`; false when it could not be
// read whole.
bool grepPackage(std::size_t k, const std::string& path, const search::Pattern& pattern,
                 Shape shape, OrderedOutput& output, std::atomic<bool>& matched) {
    // Set by `opened` and dereferenced without a test in `match`, which relies on the package
    // being announced before its first match.
    const LoadedPackage* package = nullptr;
    search::PackageSink sink;
    sink.opened = [&](const LoadedPackage& p) {
        package = &p;
        // A cut index is told as a warning only: it does not make this function return false.
        if (const std::string cut = IndexCut(p.walkEnd, p.catalogue.count()); !cut.empty())
            output.err(k, ToldLine(Shown(path) + ": " + cut));
    };
    sink.match = [&](const search::Match& m) {
        // Raised in the count shapes too, so -c gives the same exit status. Relaxed order is
        // enough because the flag carries no other data with it.
        matched.store(true, std::memory_order_relaxed);
        if (shape == Shape::Lines)
            output.out(k, GrepLine(path, m.entry + 1, package->name(m.entry), m.offset,
                                   search::ContextLine(m)));
        if (shape == Shape::Json) output.out(k, matchJson(path, package->name(m.entry), m));
    };
    sink.entryDone = [&](std::size_t entry, const search::EntryResult& r) {
        // The message goes out here; the effect on the result comes from r.unreadable at the end.
        if (!r.readable) output.err(k, ToldLine(CannotReadEntry(path, entry + 1)));
    };
    const search::PackageResult r = search::SearchPackage(path, pattern, sink, {InterruptFlag()});
    switch (r.status) {
    case LoadStatus::Ok:
        break;
    case LoadStatus::CannotOpen:
        // A path that is no regular file has its own flag, as there is no system error number to
        // describe it.
        output.err(k, ToldLine(r.openError.notRegularFile ? NotARegularFile(path)
                                                          : CannotOpen(path, r.openError.number)));
        return false;
    case LoadStatus::NotAPackage:
        output.err(k, ToldLine(NotAPackage(path)));
        return false;
    }
    // A count taken from part of a package would mislead, so none is written. GrepCommand notices
    // the interruption by itself, hence no report of trouble.
    if (r.stopped) return true;
    // A package without a match still gets its line, with count 0.
    if (shape == Shape::Counts) output.out(k, GrepCount(path, r.matches));
    if (shape == Shape::JsonCounts)
        output.out(k, jsonElement({{"package", qs(path)}, {"count", qint64(r.matches)}}));
    // One unreadable entry makes this false even though the matches of the others were written,
    // and the run then ends with status 2.
    return r.unreadable.empty();
}

}  // namespace

int GrepCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Grep);
    line.addFlag("hex");
    line.addValue("encoding");
    line.addFlag("i");
    line.addFlag("json");
    line.addFlag("c");
    if (const auto done = line.parse(args, out, err)) return *done;
    const Arguments positional = line.positional();
    if (positional.size() < 2) return line.usageError(err, WrongArguments(Command::Grep));
    search::Encodings encodings = search::Encodings::Both;
    if (const auto word = line.value("encoding")) {
        const auto named = search::EncodingsNamed(*word);
        if (!named) return line.usageError(err, BadEncodings(*word));
        encodings = *named;
    }
    const bool ignoreCase = line.isSet("i");
    // With --hex the encodings are still checked above but have no bearing on the pattern.
    const search::BuiltPattern built =
        line.isSet("hex") ? search::HexPattern(positional[0], ignoreCase)
                          : search::TextPattern(positional[0], encodings, ignoreCase);
    if (!built.pattern) return line.usageError(err, search::DescribePatternError(built.error));
    const bool json = line.isSet("json");
    const Shape shape = line.isSet("c") ? (json ? Shape::JsonCounts : Shape::Counts)
                                        : (json ? Shape::Json : Shape::Lines);

    const Arguments paths(positional.begin() + 1, positional.end());
    // The slots of `output` and the elements of `paths` share the index k, which keeps the output
    // in argument order.
    OrderedOutput output(out, err, paths.size(), json ? "," : "");
    // Written straight to `out` before any worker starts, so that it precedes every element.
    if (json) out << "[";
    std::atomic<bool> matched{false}, trouble{false};
    work::ParallelFor(paths.size(), {0, [] { return Interrupted(); }}, [&](std::size_t k) {
        if (!grepPackage(k, paths[k], *built.pattern, shape, output, matched))
            trouble.store(true, std::memory_order_relaxed);
        // Needed after a failure as well: the output of later packages waits for the earlier ones
        // to be done.
        output.done(k);
    });
    if (Interrupted()) {
        out.flush();
        Tell(err, StoppedBySignal());
        return kExitFailed;
    }
    // With elements the array closes on a line of its own; without any, the result is "[]" and a
    // newline.
    if (json) out << (output.wroteOutput() ? "\n]\n" : "]\n");
    // Trouble outranks a match: a failed write or an unreadable package gives 2 even when
    // something was found.
    if (FinishListing(out, err) != kExitOk || trouble) return kExitTrouble;
    return matched ? kExitOk : kExitFailed;
}

}  // namespace pakscope::cli
