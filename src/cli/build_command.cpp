// pakscope-cli build OUT ITEM ... [options]: a new package from entries of packages and loose
// files, in the order given.
#include "builder/diagnostics.h"
#include "builder/writer.h"
#include "cli.h"
#include "commandline.h"
#include "commands.h"
#include "debugchannel/idebug.h"
#include "interrupt.h"
#include "package/infofields.h"
#include "text/gbk.h"

#include <ostream>
#include <regex>

namespace pakscope::cli {

namespace {

// Turns the arguments of one build command into a Composition and HeaderFields, hands both to
// WritePackage and maps its result to an exit status. BuildCommand registers its options, parses,
// fills the header fields, then takes the first positional argument as the target and the rest as
// items, which addItem adds one by one. The first argument refused ends the command before
// WritePackage is reached. A TextOption ties an option name to the header field it fills and to
// that field's limit.
struct TextOption {
    const char* name;
    std::string builder::HeaderFields::*field;
    std::size_t limit;
};

// BuildCommand goes through this table twice, to register the options and to fill the fields, so a
// new text option needs only a row here.
constexpr TextOption kTextOptions[] = {
    {"internal-name", &builder::HeaderFields::InternalName, kInternalNameText.limit},
    {"software-name", &builder::HeaderFields::SoftwareName, kSoftwareNameText.limit},
    {"internal-code", &builder::HeaderFields::InternalCode, kInternalCodeText.limit},
    {"publisher", &builder::HeaderFields::PublisherName, kPublisherNameText.limit},
    {"description", &builder::HeaderFields::Description, kDescriptionText.limit},
};

// Empty parts are kept: "1,,3" gives three parts, and an empty text gives one.
std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // For the last part comma is npos and the count is far too large; substr then stops at the
        // end of the text.
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}

// Adds one ITEM to the composition; when it cannot be had, says why and gives the exit status.
std::optional<int> addItem(builder::Composition& composition, const std::string& item,
                           const CommandLine& line, std::ostream& err) {
    static const std::regex entryItem(R"(^(.+):([0-9]+)$)");
    std::error_code ec;
    std::smatch m;
    // An existing regular file wins over the package:number reading, so a file really named a:3 is
    // added as a loose file. Otherwise the greedy pattern splits at the last colon: a:b:3 means
    // entry 3 of a:b.
    if (std::filesystem::is_regular_file(item, ec) || !std::regex_match(item, m, entryItem)) {
        if (!std::filesystem::exists(item, ec)) {
            Tell(err, NoSuchFile(item));
            return kExitFailed;
        }
        if (composition.addLooseFile(item) != builder::AddResult::Added) {
            Tell(err, TooManyItems(builder::kMaxComposedItems));
            return kExitFailed;
        }
        return std::nullopt;
    }
    const std::string package = m[1];
    const auto number = ParseEntryNumber(m[2]);
    // The pattern lets 0 and ten-digit numbers through; ParseEntryNumber refuses them, and that
    // counts as a usage error, not as failed work.
    if (!number) return line.usageError(err, ItemNumberNotFromOne(item));
    switch (composition.openSource(package, true)) {
    case builder::AddResult::Added:
        break;
    case builder::AddResult::NotAPackage:
        Tell(err, NotAPackage(package));
        return kExitFailed;
    case builder::AddResult::CannotOpen:
        Tell(err, CannotOpen(package, 0));
        return kExitFailed;
    case builder::AddResult::NotARegularFile:
        Tell(err, NotARegularFile(package));
        return kExitFailed;
    default:
        Tell(err, TooManySources(builder::kMaxSourceSlots));
        return kExitFailed;
    }
    // SourceRecords now describes the package just opened. Numbers on the command line count from
    // 1 and indexes from 0: of 3 entries, number 3 is the last and becomes index 2.
    if (*number > composition.SourceRecords.count()) {
        Tell(err, NoSuchEntry(package, *number, composition.SourceRecords.count()));
        return kExitFailed;
    }
    if (composition.addSourceEntries({*number - 1}) != builder::AddResult::Added) {
        Tell(err, TooManyItems(builder::kMaxComposedItems));
        return kExitFailed;
    }
    return std::nullopt;
}

}  // namespace

int BuildCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    CommandLine line(Command::Build);
    for (const TextOption& t : kTextOptions)
        line.addValue(t.name);
    line.addValue("values");
    if (const auto done = line.parse(args, out, err)) return *done;

    builder::HeaderFields fields;
    for (const TextOption& t : kTextOptions) {
        const auto value = line.value(t.name);
        if (!value) continue;
        const auto gbk = text::Utf8ToGbk(*value);
        if (!gbk) return line.usageError(err, NotGbkText(std::string("--") + t.name));
        fields.*t.field = std::string(text::CutGbk(*gbk, t.limit));
    }
    if (const auto values = line.value("values")) {
        const auto parts = splitValues(*values);
        // Checked before the copy, which would write past the end of OtherValues if there were
        // more parts than places.
        if (parts.size() != fields.OtherValues.size()) return line.usageError(err, NotFiveValues());
        std::copy(parts.begin(), parts.end(), fields.OtherValues.begin());
    }
    const Arguments positional = line.positional();
    if (positional.size() < 2) return line.usageError(err, WrongArguments(Command::Build));
    builder::Composition composition;
    for (std::size_t i = 1; i < positional.size(); ++i)
        if (const auto failed = addItem(composition, positional[i], line, err)) return *failed;

    iDebug channel;
    builder::DebugChannelDiagnostics debug(channel);
    const std::filesystem::path target = positional[0];
    // SIGINT or SIGTERM stops the run between pieces; the temporary files go with it.
    const builder::Progress keepGoing = [](std::size_t, std::size_t) { return !Interrupted(); };
    const builder::WriteResult r =
        builder::WritePackage(composition, fields, target, debug, keepGoing);
    if (r.status == builder::WriteResult::Status::Cancelled) {
        Tell(err, BuildInterrupted(target.string()));
        return kExitFailed;
    }
    if (!r.ok()) {
        const bool itemFailed = r.status == builder::WriteResult::Status::ItemFailed;
        // Each accepted ITEM adds one row, so failedItem + 1 is also its place among the ITEM
        // arguments; 0 is passed when the failure belongs to no item.
        Tell(err, BuildFailed(r.message, itemFailed ? r.failedItem + 1 : 0));
        return kExitFailed;
    }
    out << Wrote(target.string(), r.entries, r.bytes);
    return kExitOk;
}

}  // namespace pakscope::cli
