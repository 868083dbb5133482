#include "cli_run.h"
#include "fixtures.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sstream>

using namespace std::string_literals;

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

fixtures::Bytes storedBytes(const fs::path& pkg, std::size_t k) {
    const pakscope::LoadedPackage p = pakscope::LoadPackageFile(pkg);
    const Bytes file = fixtures::readFile(pkg);
    const auto& e = p.catalogue.entries.at(k);
    return Bytes(file.begin() + e.Offset, file.begin() + e.Offset + e.Length);
}

}  // namespace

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

TEST(BuildCli, LooseFilesKeepTheirOwnBytes) {
    // f and the user's own f.x, and f named twice: each entry holds its own file's bytes, and
    // nothing new appears beside them.
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    fixtures::writeFile(dir / "f", Bytes(4000, 'f'));
    fixtures::writeFile(dir / "f.x", Bytes(3000, 'x'));
    const CliOutcome r = runCli({"build", (dir / "o.mrp").string(), (dir / "f").string(), (dir / "f.x").string(),
                                 (dir / "f").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names(dir), (std::vector<std::string>{"f", "f.x", "o.mrp"}));
    EXPECT_EQ(fixtures::readFile(dir / "f.x"), Bytes(3000, 'x'));
    const pakscope::LoadedPackage back = pakscope::LoadPackageFile(dir / "o.mrp");
    ASSERT_EQ(back.catalogue.count(), 3u);
    EXPECT_EQ(back.name(1), "f.x");
    // gzip -n output of the same bytes is the same; f's entries agree and differ from f.x's.
    EXPECT_EQ(storedBytes(dir / "o.mrp", 0), storedBytes(dir / "o.mrp", 2));
    EXPECT_NE(storedBytes(dir / "o.mrp", 0), storedBytes(dir / "o.mrp", 1));
    EXPECT_EQ(back.catalogue.entries[1].Length, storedBytes(dir / "o.mrp", 1).size());
}

TEST(BuildCli, NamedPipesAreRefused) {
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    const fixtures::Fifo pipe(dir / "p");
    ASSERT_TRUE(pipe.ok());
    for (const std::string item : {"p", "p:1"}) {
        const CliOutcome r = runCli({"build", (dir / "o.mrp").string(), (dir / item).string()});
        EXPECT_EQ(r.status, 1) << item;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << item << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "o.mrp"));
}

TEST(BuildCli, TerminatedBuildLeavesNothingBehind) {
    QTemporaryDir tmp, work, runtime;
    const fs::path dir = tmp.path().toStdString();
    // One entry that claims 256 MiB of a sparse package, named twelve times: 3 GiB to write,
    // none of it taking room to set up.
    Bytes pkg = fixtures::makePackage({{"big", Bytes(16, 1)}});
    fixtures::putWord(pkg, 240 + 4 + 4 + 4, 256u << 20);
    fixtures::writeFile(dir / "src.mrp", pkg);
    fs::resize_file(dir / "src.mrp", std::uint64_t(300) << 20);
    fixtures::writeFile(dir / "notes.txt", Bytes(5000, 'n'));
    fixtures::writeFile(dir / "o.mrp", {'o', 'l', 'd'});
    QStringList args = {QStringLiteral("build"), tmp.filePath(QStringLiteral("o.mrp")),
                        tmp.filePath(QStringLiteral("notes.txt"))};
    for (int i = 0; i < 12; ++i) args << tmp.filePath(QStringLiteral("src.mrp:1"));

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), work.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(PAKSCOPE_CLI), args);
    ASSERT_TRUE(cli.waitForStarted(30000));

    // Wait (bounded) until the package is being written: its hidden file holds a few MiB.
    bool writing = false;
    const QDeadlineTimer deadline(120000);
    while (!writing && !deadline.hasExpired()) {
        for (const auto& e : fs::directory_iterator(dir)) {
            std::error_code ec;
            const auto size = fs::file_size(e.path(), ec);
            if (e.path().filename().string().starts_with(".pakscope-") && !ec && size >= (4u << 20)) writing = true;
        }
        if (!writing && cli.waitForFinished(10)) break;
    }
    ASSERT_TRUE(writing) << "the build ended or stalled before writing: " << cli.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(cli.processId()), SIGTERM), 0);
    ASSERT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(cli.exitCode(), SIGTERM);
    EXPECT_EQ(fixtures::readFile(dir / "o.mrp"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(names(dir), (std::vector<std::string>{"notes.txt", "o.mrp", "src.mrp"}));
    EXPECT_EQ(names(work.path().toStdString()), std::vector<std::string>{});
}
