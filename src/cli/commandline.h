#pragma once
// A command's line, with -h/--help and -v/--version on every command and on the program.
// Options are read in the usual way: "--name",
// "--name=value" or "--name value"; one-letter options also as "-x", several bundled as "-xy",
// a value joined as "-xVALUE" or following as "-x VALUE"; "--" ends the options; options may
// follow positional arguments unless stopAtFirstPositional() was called.

#include "health/streams.h"
#include "messages.h"
#include "viewer/pixel.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pakscope::cli {

// Arguments pass through the parser byte for byte: paths on Linux are bytes, not text.
class CommandLine {
public:
    // `command` says whose help and usage are told; none for the program itself.
    explicit CommandLine(std::optional<Command> command);

    void addFlag(const char* name);
    void addValue(const char* name);
    // Everything from the first positional argument on is positional (the command word and
    // its own arguments).
    void stopAtFirstPositional();

    // Parses the arguments (without the program name and the command word). nullopt when the
    // command is to run; otherwise the exit status after the help or the version was printed,
    // or a usage error was told.
    [[nodiscard]] std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out,
                                           std::ostream& err);
    // A usage error of this command (or of the program).
    int usageError(std::ostream& err, std::string_view problem) const;

    [[nodiscard]] bool isSet(const char* name) const;
    [[nodiscard]] std::optional<std::string> value(const char* name) const;  // the last given
    [[nodiscard]] std::vector<std::string> positional() const;

private:
    struct Option {
        std::vector<std::string> names;  // "h", "help": the first is the one asked by
        bool takesValue = false;
        bool set = false;
        std::string value{};  // the last given
    };
    [[nodiscard]] Option* find(std::string_view name);
    [[nodiscard]] const Option* find(std::string_view name) const;
    // The first problem of the line, empty when there is none.
    [[nodiscard]] std::string read(const std::vector<std::string>& args);

    std::optional<Command> m_command;
    std::vector<Option> m_options;
    std::vector<std::string> m_positional;
    bool m_stopAtFirstPositional = false;
};

// A grid number: decimal digits only, at least 1.
[[nodiscard]] std::optional<std::size_t> ParseEntryNumber(const std::string& text);

// A count of bytes: decimal digits, optionally followed by K, M, G or T (KiB, MiB, GiB, TiB).
[[nodiscard]] std::optional<std::uint64_t> ParseByteCount(const std::string& text);

// --order bgr|rgb, the channel order of pictures (bgr when not given). Register with
// AddChannelOrder before parsing; ReadChannelOrder returns nullopt after a usage error, whose
// exit status it leaves in `status`.
void AddChannelOrder(CommandLine& line);
[[nodiscard]] std::optional<viewer::ChannelOrder> ReadChannelOrder(const CommandLine& line,
                                                                   std::ostream& err, int& status);

// The stop flag and the budget of verify, list and diff: --max-unpacked BYTES (64 GiB when not
// given) and the interrupt flag. Register with AddCheckLimits before parsing; ReadCheckLimits
// returns nullopt after a usage error, whose exit status it leaves in `status`.
void AddCheckLimits(CommandLine& line);
[[nodiscard]] std::optional<health::CheckLimits> ReadCheckLimits(const CommandLine& line,
                                                                 std::ostream& err, int& status);

}  // namespace pakscope::cli
