// The command-line reader: the spellings of options it takes, and which problem it tells.
#include "cli/commandline.h"

#include <gtest/gtest.h>

#include <sstream>

using pakscope::cli::CommandLine;

namespace {

// Runs argument lists through a CommandLine and compares what it stored, or the first line of its
// complaint, with the expected result. Each test gets a line from makeLine and hands it to parse;
// an empty done means parsing succeeded and the line can be queried.
struct Read {
    std::optional<int> done;
    std::string firstErrorLine;
};

CommandLine makeLine(bool stopAtFirstPositional = false) {
    CommandLine line(std::nullopt);
    line.addFlag("raw");
    line.addFlag("i");
    line.addFlag("c");
    line.addValue("order");
    line.addValue("o");
    if (stopAtFirstPositional) line.stopAtFirstPositional();
    return line;
}

Read parse(CommandLine& line, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    // Braced initialisers run left to right, so err.str() is read after parse has written to err;
    // swapping Read's members would capture it too early.
    Read r{line.parse(args, out, err), err.str()};
    r.firstErrorLine = r.firstErrorLine.substr(0, r.firstErrorLine.find('\n'));
    return r;
}

}  // namespace

TEST(CommandLine, TakesTheUsualSpellings) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> positional;
        bool raw, i, c;
        std::optional<std::string> order, o;
    };
    // In -ioout.png the flag i is followed by o, which takes the rest as its value. A repeated
    // option keeps its last value, and --order= stores an empty string, distinct from the nullopt
    // of an option not given.
    const Case cases[] = {
        {{"a", "--raw", "b"}, {"a", "b"}, true, false, false, {}, {}},
        {{"-ic", "p"}, {"p"}, false, true, true, {}, {}},
        {{"-ioout.png"}, {}, false, true, false, {}, "out.png"},
        {{"-o", "x.png", "--order=rgb"}, {}, false, false, false, "rgb", "x.png"},
        {{"--order", "bgr", "--order=rgb"}, {}, false, false, false, "rgb", {}},
        {{"--order", "--raw"}, {}, false, false, false, "--raw", {}},
        {{"--order="}, {}, false, false, false, "", {}},
        {{"--", "-x", "--raw"}, {"-x", "--raw"}, false, false, false, {}, {}},
        {{"-", "\xD6\xD0"}, {"-", "\xD6\xD0"}, false, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        CommandLine line = makeLine();
        const Read r = parse(line, c.args);
        SCOPED_TRACE(c.args.front());
        ASSERT_FALSE(r.done) << r.firstErrorLine;
        EXPECT_EQ(line.positional(), c.positional);
        EXPECT_EQ(line.isSet("raw"), c.raw);
        EXPECT_EQ(line.isSet("i"), c.i);
        EXPECT_EQ(line.isSet("c"), c.c);
        EXPECT_EQ(line.value("order"), c.order);
        EXPECT_EQ(line.value("o"), c.o);
    }
}

TEST(CommandLine, TellsTheFirstUnknownOptionBeforeOtherProblems) {
    // The flag spelled --raw=1 is told whole, the undeclared --bogus=1 without its value. In -ix,
    // i is accepted and x is told, ahead of the later -y.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus", "--order"}, "pakscope-cli: unknown option --bogus"},
        {{"--order"}, "pakscope-cli: --order needs a value"},
        {{"x", "-o"}, "pakscope-cli: -o needs a value"},
        {{"--raw=1"}, "pakscope-cli: unknown option --raw=1"},
        {{"-ix", "-y"}, "pakscope-cli: unknown option -x"},
        {{"--bogus=1"}, "pakscope-cli: unknown option --bogus"},
    };
    for (const auto& [args, told] : cases) {
        CommandLine line = makeLine();
        const Read r = parse(line, args);
        EXPECT_EQ(r.done, 2) << told;
        EXPECT_EQ(r.firstErrorLine, told);
    }
}

TEST(CommandLine, AfterTheFirstPositionalEverythingIsPositionalWhenAsked) {
    CommandLine line = makeLine(true);
    // Here --raw comes before the first positional, so it still counts as an option; --json and -x
    // are undeclared and would otherwise end in status 2.
    ASSERT_FALSE(parse(line, {"--raw", "list", "--json", "-x"}).done);
    EXPECT_TRUE(line.isSet("raw"));
    EXPECT_EQ(line.positional(), (std::vector<std::string>{"list", "--json", "-x"}));
}
