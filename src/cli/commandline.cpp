/*
 * Reads a command line into options and positional words, and turns option texts into numbers,
 * limits and a channel order. A caller builds a CommandLine, registers its options, calls parse()
 * and goes on only if that gives no exit status; isSet(), value() and positional() then read what
 * was stored. The Add and Read helpers at the end work in pairs on one option name, and the Add
 * must run before parse(), or the option is told as unknown.
 */
#include "commandline.h"

#include "cli.h"
#include "interrupt.h"
#include "roundtrip/channelorder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ostream>

namespace pakscope::cli {

CommandLine::CommandLine(std::optional<Command> command) : m_command(command) {
    m_options.push_back(Option{{"h", "help"}, false});
    m_options.push_back(Option{{"v", "version"}, false});
}

void CommandLine::addFlag(const char* name) {
    m_options.push_back(Option{{name}, false});
}

void CommandLine::addValue(const char* name) {
    m_options.push_back(Option{{name}, true});
}

void CommandLine::stopAtFirstPositional() {
    m_stopAtFirstPositional = true;
}

// The pointer goes into m_options, so it must not be kept across addFlag or addValue, which may
// move the vector's storage.
CommandLine::Option* CommandLine::find(std::string_view name) {
    for (Option& o : m_options)
        if (std::find(o.names.begin(), o.names.end(), name) != o.names.end()) return &o;
    return nullptr;
}

const CommandLine::Option* CommandLine::find(std::string_view name) const {
    return const_cast<CommandLine*>(this)->find(name);
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& outStream,
                                      std::ostream& err) {
    // A problem anywhere in the line wins over --help, and --help wins over --version.
    if (const std::string problem = read(args); !problem.empty()) return usageError(err, problem);
    if (isSet("help")) {
        outStream << (m_command ? CommandHelp(*m_command) : ProgramHelp());
        return kExitOk;
    }
    if (isSet("version")) {
        outStream << VersionText();
        return kExitOk;
    }
    return std::nullopt;
}

// The whole line is read before a problem is told, and an unknown option is told before any
// other problem, as a user who mistyped an option name wants to hear first.
std::string CommandLine::read(const std::vector<std::string>& args) {
    std::string unknown;  // the first unknown option, as given
    std::string other;    // the first other problem
    const auto note = [](std::string& slot, std::string text) {
        if (slot.empty()) slot = std::move(text);
    };
    bool onlyPositional = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // A lone dash and an empty argument are positional too. After "--", or after the first
        // positional word when stopAtFirstPositional() was called, the remaining arguments are
        // stored as they are.
        if (onlyPositional || a.size() < 2 || a[0] != '-') {
            m_positional.push_back(a);
            if (m_stopAtFirstPositional) onlyPositional = true;
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
        if (a[1] == '-') {
            // --name, --name=value
            const std::size_t eq = a.find('=');
            // For --order=x, eq is 7 and the name is the 5 characters from index 2. Only the first
            // = splits, so a value may itself contain one.
            const std::string name =
                a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            Option* o = find(name);
            if (o == nullptr) {
                note(unknown, UnknownOption("--" + name));
                continue;
            }
            o->set = true;
            if (!o->takesValue) {
                // A flag given a value ("--raw=1") is no option this command knows.
                if (eq != std::string::npos) note(unknown, UnknownOption(a));
                continue;
            }
            // The next argument is taken as the value even if it starts with a dash, and ++k keeps
            // the loop from reading it again. A repeated option keeps its last value.
            if (eq != std::string::npos)
                o->value = a.substr(eq + 1);
            else if (k + 1 < args.size())
                o->value = args[++k];
            else
                note(other, NeedsAValue(a));
            continue;
        }
        // -x, -xy (bundled flags), -xVALUE, -x VALUE
        for (std::size_t at = 1; at < a.size(); ++at) {
            Option* o = find(std::string_view(a).substr(at, 1));
            if (o == nullptr) {
                note(unknown, UnknownOption(std::string("-") + a[at]));
                continue;
            }
            o->set = true;
            // A flag lets the bundle go on to its next letter; an option with a value uses up the
            // rest of the argument and ends it.
            if (!o->takesValue) continue;
            if (at + 1 < a.size())
                o->value = a.substr(at + 1);
            else if (k + 1 < args.size())
                o->value = args[++k];
            else
                note(other, NeedsAValue(std::string("-") + a[at]));
            break;
        }
    }
    return unknown.empty() ? other : unknown;
}

int CommandLine::usageError(std::ostream& err, std::string_view problem) const {
    return m_command ? CommandUsageError(err, *m_command, problem)
                     : ProgramUsageError(err, problem);
}

bool CommandLine::isSet(const char* name) const {
    const Option* o = find(name);
    return o != nullptr && o->set;
}

// No result means the option was not given; "--name=" gives an empty string instead.
std::optional<std::string> CommandLine::value(const char* name) const {
    const Option* o = find(name);
    if (o == nullptr || !o->set) return std::nullopt;
    return o->value;
}

std::vector<std::string> CommandLine::positional() const {
    return m_positional;
}

std::optional<std::size_t> ParseEntryNumber(const std::string& text) {
    // With nine digits at most, the largest number, 999999999, fits even a 32-bit size_t, so the
    // sum below cannot overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + std::size_t(c - '0');
    }
    if (n == 0) return std::nullopt;
    return n;
}

std::optional<std::uint64_t> ParseByteCount(const std::string& text) {
    std::string_view digits = text;
    unsigned shift = 0;
    if (!digits.empty()) {
        const std::string_view units = "KMGT";
        const std::size_t unit =
            units.find(char(std::toupper(static_cast<unsigned char>(digits.back()))));
        // K stands at position 0 and shifts by 10, T at 3 and shifts by 40, so "4k" becomes 4 <<
        // 10 = 4096.
        if (unit != std::string_view::npos) {
            shift = 10 * unsigned(unit + 1);
            digits.remove_suffix(1);
        }
    }
    if (digits.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = std::uint64_t(c - '0');
        // Tested before the multiplication, because unsigned overflow wraps silently.
        if (n > (UINT64_MAX - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    // The shift must not push bits out at the top: with K, n may be at most 2^54 - 1.
    if (n > (UINT64_MAX >> shift)) return std::nullopt;
    return n << shift;
}

void AddChannelOrder(CommandLine& line) {
    line.addValue("order");
}

// An absent option gives TopBlue. An empty result means the name was not known; only then is
// status set, for the caller to return.
std::optional<viewer::ChannelOrder> ReadChannelOrder(const CommandLine& line, std::ostream& err,
                                                     int& status) {
    const auto text = line.value("order");
    if (!text) return viewer::ChannelOrder::TopBlue;
    const auto order = roundtrip::ChannelOrderNamed(*text);
    if (!order) status = line.usageError(err, BadOrder(*text));
    return order;
}

void AddCheckLimits(CommandLine& line) {
    line.addValue("max-unpacked");
}

std::optional<health::CheckLimits> ReadCheckLimits(const CommandLine& line, std::ostream& err,
                                                   int& status) {
    // An absent option keeps the limit that CheckLimits starts with.
    health::CheckLimits limits(InterruptFlag());
    if (const auto text = line.value("max-unpacked")) {
        const auto bytes = ParseByteCount(*text);
        if (!bytes) {
            status = line.usageError(err, NotAByteCount("--max-unpacked", *text));
            return std::nullopt;
        }
        limits.maxUnpacked = *bytes;
    }
    return limits;
}

}  // namespace pakscope::cli
