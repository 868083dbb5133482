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

namespace {

QString in(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string out(const QString& text) {
    return text.toLatin1().toStdString();
}

}  // namespace

CommandLine::CommandLine(std::optional<Command> command) : m_command(command) {
    m_parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    m_parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
}

void CommandLine::addFlag(const char* name) {
    m_parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
}

void CommandLine::addValue(const char* name) {
    m_parser.addOption(
        QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    m_valueOptions.push_back(std::string("--") + name);
}

void CommandLine::stopAtFirstPositional() {
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& outStream,
                                      std::ostream& err) {
    QStringList list{QString::fromLatin1(kProgram.data(), qsizetype(kProgram.size()))};
    for (const std::string& a : args)
        list.append(in(a));
    if (!m_parser.parse(list)) return usageError(err, problem(args));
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

int CommandLine::usageError(std::ostream& err, std::string_view problem) const {
    return m_command ? CommandUsageError(err, *m_command, problem)
                     : ProgramUsageError(err, problem);
}

// The parser's own words are replaced by ours where we know the case: an unknown option, an
// option that wants a value at the end of the line, a flag given a value.
std::string CommandLine::problem(const std::vector<std::string>& args) const {
    const QStringList unknown = m_parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const std::string name = out(unknown.first());
        return UnknownOption((name.size() == 1 ? "-" : "--") + name);
    }
    if (!args.empty())
        for (const std::string& option : m_valueOptions)
            if (args.back() == option) return NeedsAValue(option);
    // A flag given a value ("--raw=1") is no option this command knows.
    for (const std::string& a : args) {
        if (a == "--") break;
        const std::size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos &&
            std::find(m_valueOptions.begin(), m_valueOptions.end(), a.substr(0, eq)) ==
                m_valueOptions.end())
            return UnknownOption(a);
    }
    return m_parser.errorText().toStdString();
}

bool CommandLine::isSet(const char* name) const {
    return m_parser.isSet(QString::fromLatin1(name));
}

std::optional<std::string> CommandLine::value(const char* name) const {
    if (!isSet(name)) return std::nullopt;
    return out(m_parser.value(QString::fromLatin1(name)));
}

std::vector<std::string> CommandLine::positional() const {
    std::vector<std::string> words;
    for (const QString& w : m_parser.positionalArguments())
        words.push_back(out(w));
    return words;
}

std::optional<std::size_t> ParseEntryNumber(const std::string& text) {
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
        if (n > (UINT64_MAX - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    if (n > (UINT64_MAX >> shift)) return std::nullopt;
    return n << shift;
}

void AddChannelOrder(CommandLine& line) {
    line.addValue("order");
}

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
