#include "cli_run.h"
#include "fixtures.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sstream>

using namespace std::string_literals;

using fixtures::Bytes;

TEST(BuildCli, WritesItemsInOrderWithHeaderTexts) {
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/";
    fixtures::writeFile(dir + "src.mrp", fixtures::makePackage({{"one", {1}, 11}, {"two", {2, 2}, 22}}));
    fixtures::writeFile(dir + "loose.txt", Bytes(50, 'L'));
    const CliOutcome r = runCli({"build", dir + "new.mrp", dir + "src.mrp:2", dir + "loose.txt", dir + "src.mrp:1",
                           "--internal-name", "app", "--description=中文说明", "--values", "1,-1,$10,0,7"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes file = fixtures::readFile(dir + "new.mrp");
    EXPECT_EQ(r.out, "wrote " + dir + "new.mrp: 3 entries, " + std::to_string(file.size()) + " bytes\n");

    const pakscope::LoadedPackage back = pakscope::LoadPackageFile(dir + "new.mrp");
    ASSERT_EQ(back.catalogue.count(), 3u);
    EXPECT_EQ(back.name(0), "two");
    EXPECT_EQ(back.catalogue.entries[0].Extra, 22u);
    EXPECT_EQ(back.name(1), "loose.txt");
    EXPECT_EQ(back.name(2), "one");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 16, 4), std::string("app\0", 4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 16 + 112, 9), "\xD6\xD0\xCE\xC4\xCB\xB5\xC3\xF7\0"s);
    EXPECT_EQ(pakscope::GetWord(file, 16 + 56), 0xFFFFFFFFu);
    EXPECT_EQ(pakscope::GetWord(file, 16 + 60), 16u);
}

TEST(BuildCli, StopsAndReportsWithoutWriting) {
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/";
    fixtures::writeFile(dir + "src.mrp", fixtures::makePackage({{"one", {1}}}));
    fixtures::writeFile(dir + "notes.txt", {'n'});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errPart;
    };
    const std::vector<Case> cases = {
        {{"build", dir + "o.mrp", dir + "src.mrp:2"}, 1, "no such entry: 2"},
        {{"build", dir + "o.mrp", dir + "notes.txt:1"}, 1, "not an MRP package"},
        {{"build", dir + "o.mrp", dir + "missing.bin"}, 1, "no such file"},
        {{"build", dir + "o.mrp", dir + "src.mrp:1", "--values", "1,2,x,4,5"}, 1, "'x' is not a valid integer value"},
        {{"build", dir + "o.mrp"}, 2, "at least one ITEM"},
        {{"build", dir + "o.mrp", dir + "src.mrp:1", "--values", "1,2"}, 2, "five numbers"},
        {{"build", dir + "o.mrp", dir + "src.mrp:1", "--colour", "red"}, 2, "unknown option"},
        {{"build", dir + "o.mrp", dir + "src.mrp:0"}, 2, "start at 1"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "o.mrp"));
}
