#include "build_command.h"

#include "builder/diagnostics.h"
#include "builder/writer.h"
#include "cli.h"
#include "commands.h"
#include "debugchannel/idebug.h"
#include "interrupt.h"
#include "text/gbk.h"

#include <map>
#include <optional>
#include <ostream>
#include <regex>

namespace pakscope::cli {
namespace {

constexpr const char* kBuildUsage =
    "usage: pakscope-cli build OUT ITEM ... [--internal-name TEXT] [--software-name TEXT]\n"
    "           [--internal-code TEXT] [--publisher TEXT] [--description TEXT] [--values A,B,C,D,E]\n"
    "  ITEM is PACKAGE:NO (entry NO of that package, numbered from 1) or a loose file\n";

int usage(std::ostream& err, const std::string& problem) {
    err << "pakscope-cli: " << problem << "\n" << kBuildUsage;
    return kExitUsage;
}

std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}

}  // namespace

int BuildCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    builder::HeaderFields fields;
    std::vector<std::string> positional;
    const std::map<std::string, std::pair<std::string*, std::size_t>> texts = {
        {"--internal-name", {&fields.InternalName, builder::kInternalNameLimit}},
        {"--software-name", {&fields.SoftwareName, builder::kSoftwareNameLimit}},
        {"--internal-code", {&fields.InternalCode, builder::kInternalCodeLimit}},
        {"--publisher", {&fields.PublisherName, builder::kPublisherNameLimit}},
        {"--description", {&fields.Description, builder::kDescriptionLimit}},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            positional.push_back(arg);
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        if (!value) return usage(err, arg + " needs a value");
        if (const auto t = texts.find(arg); t != texts.end()) {
            const auto gbk = text::Utf8ToGbk(*value);
            if (!gbk) return usage(err, arg + ": the text has characters GBK cannot store");
            *t->second.first = std::string(text::CutGbk(*gbk, t->second.second));
        } else if (arg == "--values") {
            const auto parts = splitValues(*value);
            if (parts.size() != fields.OtherValues.size()) return usage(err, "--values takes five numbers A,B,C,D,E");
            std::copy(parts.begin(), parts.end(), fields.OtherValues.begin());
        } else {
            return usage(err, "unknown option " + arg);
        }
    }
    if (positional.size() < 2) return usage(err, "build takes OUT and at least one ITEM");

    builder::Composition composition;
    const std::regex entryItem(R"(^(.+):([0-9]+)$)");
    for (std::size_t i = 1; i < positional.size(); ++i) {
        const std::string& item = positional[i];
        std::error_code ec;
        std::smatch m;
        if (!std::filesystem::is_regular_file(item, ec) && std::regex_match(item, m, entryItem)) {
            const auto number = ParseEntryNumber(m[2]);
            if (!number) return usage(err, "entry numbers start at 1: " + item);
            switch (composition.openSource(m[1].str(), true)) {
            case builder::AddResult::Added: break;
            case builder::AddResult::NotAPackage: err << "pakscope-cli: " << m[1] << ": not an MRP package\n"; return kExitFailed;
            case builder::AddResult::CannotOpen: err << "pakscope-cli: " << m[1] << ": cannot open\n"; return kExitFailed;
            case builder::AddResult::NotARegularFile:
                err << "pakscope-cli: " << m[1] << ": not a regular file (a pipe, device or folder)\n";
                return kExitFailed;
            default: err << "pakscope-cli: at most " << builder::kMaxSourceSlots << " source packages fit one package\n"; return kExitFailed;
            }
            if (*number > composition.SourceRecords.count()) {
                err << "pakscope-cli: " << m[1] << ": no such entry: " << *number << " (the package lists "
                    << composition.SourceRecords.count() << ")\n";
                return kExitFailed;
            }
            if (composition.addSourceEntries({*number - 1}) != builder::AddResult::Added) {
                err << "pakscope-cli: a package holds at most " << builder::kMaxComposedItems << " items\n";
                return kExitFailed;
            }
        } else {
            if (!std::filesystem::exists(item, ec)) {
                err << "pakscope-cli: " << item << ": no such file (and not PACKAGE:NO)\n";
                return kExitFailed;
            }
            if (composition.addLooseFile(item) != builder::AddResult::Added) {
                err << "pakscope-cli: a package holds at most " << builder::kMaxComposedItems << " items\n";
                return kExitFailed;
            }
        }
    }

    iDebug channel;
    builder::DebugChannelDiagnostics debug(channel);
    const std::filesystem::path target = positional[0];
    // SIGINT or SIGTERM stops the run between pieces; the temporary files go with it.
    const builder::Progress keepGoing = [](std::size_t, std::size_t) { return !Interrupted(); };
    const builder::WriteResult r = builder::WritePackage(composition, fields, target, debug, keepGoing);
    if (r.status == builder::WriteResult::Status::Cancelled) {
        err << "pakscope-cli: interrupted; " << target.string() << " was not changed\n";
        return kExitFailed;
    }
    if (!r.ok()) {
        err << "pakscope-cli: ";
        if (r.status == builder::WriteResult::Status::ItemFailed) err << "item " << r.failedItem + 1 << ": ";
        err << r.message << "\n";
        return kExitFailed;
    }
    out << "wrote " << target.string() << ": " << r.entries << " entries, " << r.bytes << " bytes\n";
    return kExitOk;
}

}  // namespace pakscope::cli
