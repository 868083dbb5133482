#include "cli_run.h"
#include "fixtures.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/capability.h>
#include <optional>
#include <random>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

using fixtures::FolderNames;

fixtures::Bytes storedBytes(const fs::path& pkg, std::size_t k) {
    const pakscope::LoadedPackage p = pakscope::LoadPackageFile(pkg);
    const Bytes file = fixtures::readFile(pkg);
    const auto& e = p.catalogue.entries.at(k);
    return Bytes(file.begin() + e.Offset, file.begin() + e.Offset + e.Length);
}

// Runs a program with the folder permissions in force even for root: the capabilities that
// pass over them are dropped in the child before it starts.
struct Outcome {
    int status = -1;
    std::string err;
};
Outcome runWithoutOverride(const QString& program, const QStringList& args,
                           const QByteArray& input = {}, QByteArray* output = nullptr) {
    QProcess p;
    p.setChildProcessModifier([] {
        for (const int cap :
             {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_LINUX_IMMUTABLE})
            ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    });
    p.start(program, args);
    if (!p.waitForStarted(30000)) return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) return {};
    if (output) *output = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardError().toStdString()};
}

// The real gzip as the judge of an entry's bytes: -t accepts them and -dc gives them back.
std::optional<Bytes> realGunzip(const Bytes& stored) {
    const QByteArray in(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size()));
    QByteArray out;
    if (runWithoutOverride(QStringLiteral("gzip"), {QStringLiteral("-t")}, in).status != 0)
        return std::nullopt;
    if (runWithoutOverride(QStringLiteral("gzip"), {QStringLiteral("-dc")}, in, &out).status != 0)
        return std::nullopt;
    return Bytes(out.begin(), out.end());
}

}  // namespace

TEST(BuildCli, WritesItemsInOrderWithHeaderTexts) {
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/";
    fixtures::writeFile(dir + "src.mrp",
                        fixtures::makePackage({{"one", {1}, 11}, {"two", {2, 2}, 22}}));
    fixtures::writeFile(dir + "loose.txt", Bytes(50, 'L'));
    const CliOutcome r =
        runCli({"build", dir + "new.mrp", dir + "src.mrp:2", dir + "loose.txt", dir + "src.mrp:1",
                "--internal-name", "app", "--description=中文说明", "--values", "1,-1,$10,0,7"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes file = fixtures::readFile(dir + "new.mrp");
    EXPECT_EQ(r.out,
              "wrote " + dir + "new.mrp: 3 entries, " + std::to_string(file.size()) + " bytes\n");

    const pakscope::LoadedPackage back = pakscope::LoadPackageFile(dir + "new.mrp");
    ASSERT_EQ(back.catalogue.count(), 3u);
    EXPECT_EQ(back.name(0), "two");
    EXPECT_EQ(back.catalogue.entries[0].Extra, 22u);
    EXPECT_EQ(back.name(1), "loose.txt");
    EXPECT_EQ(back.name(2), "one");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 16, 4),
              std::string("app\0", 4));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 16 + 112, 9),
              "\xD6\xD0\xCE\xC4\xCB\xB5\xC3\xF7\0"s);
    EXPECT_EQ(pakscope::GetWord(file, 16 + 56), 0xFFFFFFFFu);
    EXPECT_EQ(pakscope::GetWord(file, 16 + 60), 16u);
}

TEST(BuildCli, AReplacedPackageKeepsItsMode) {
    // New files come out 0644 here, so a kept 0600 is the old file's.
    const fixtures::ScopedUmask mask(022);
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/";
    fixtures::writeFile(dir + "loose.txt", Bytes(50, 'L'));
    fixtures::writeFile(dir + "out.mrp", {'o', 'l', 'd'});
    ASSERT_EQ(::chmod((dir + "out.mrp").c_str(), 0600), 0);
    const CliOutcome r = runCli({"build", dir + "out.mrp", dir + "loose.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixtures::permissionBits(dir + "out.mrp"), mode_t(0600));
    EXPECT_EQ(pakscope::LoadPackageFile(dir + "out.mrp").catalogue.count(), 1u);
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
        {{"build", dir + "o.mrp", dir + "src.mrp:1", "--values", "1,2,x,4,5"},
         1,
         "'x' is not a valid integer value"},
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
    const CliOutcome r = runCli({"build", (dir / "o.mrp").string(), (dir / "f").string(),
                                 (dir / "f.x").string(), (dir / "f").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"f", "f.x", "o.mrp"}));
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

// `build` and `pack` stopped in the middle of writing OUT (the writer held after 1 MiB by its
// test hook), by SIGTERM or by a kill that nothing can catch: OUT is the old package, whole,
// and nothing stands beside it. Where the writer must take a hidden named file (as on a file
// system without unnamed files; a test hook makes it), a kill leaves that file, and the next
// write into the folder removes it once it is a minute old.
TEST(BuildCli, AWriteKilledInTheMiddleLeavesTheOldPackageAndNothingBeside) {
    struct Case {
        const char* command;
        int signal;
        bool hidden;
    };
    for (const Case c : {Case{"build", SIGTERM, false}, Case{"build", SIGKILL, false},
                         Case{"pack", SIGKILL, false}, Case{"pack", SIGTERM, false},
                         Case{"build", SIGTERM, true}, Case{"build", SIGKILL, true}}) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.signal) +
                     (c.hidden ? " hidden" : ""));
        QTemporaryDir tmp, work, runtime;
        const fs::path dir = tmp.path().toStdString();
        const fs::path out = dir / "out" / "o.mrp";
        fs::create_directory(dir / "out");
        // Bytes that do not compress, so OUT passes the hook's mark whatever is packed how.
        Bytes noise(3 << 20);
        std::mt19937 random(7);
        std::generate(noise.begin(), noise.end(), [&] { return std::uint8_t(random()); });
        fixtures::writeFile(dir / "notes.txt", noise);
        fixtures::writeFile(out, {'o', 'l', 'd'});
        QStringList args{QString::fromLatin1(c.command)};
        if (c.command == "build"s) {
            args << QString::fromStdString(out.string())
                 << QString::fromStdString((dir / "notes.txt").string());
        } else {
            fixtures::writeFile(dir / "src.mrp", fixtures::makePackage({{"a", noise}}));
            ASSERT_EQ(
                runCli({"unpack", (dir / "src.mrp").string(), (dir / "unpacked").string()}).status,
                0);
            args << QString::fromStdString((dir / "unpacked").string())
                 << QString::fromStdString(out.string());
        }

        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), work.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("PAKSCOPE_TEST_PAUSE_WRITE_AT"), QStringLiteral("1048576"));
        if (c.hidden) env.insert(QStringLiteral("PAKSCOPE_TEST_HIDDEN_TEMP"), QStringLiteral("1"));
        cli.setProcessEnvironment(env);
        cli.setReadChannel(QProcess::StandardError);
        cli.start(QStringLiteral(PAKSCOPE_CLI), args);
        ASSERT_TRUE(cli.waitForStarted(30000));
        // The hook says when the writer holds; the bound is only there to fail, never to time.
        QByteArray said;
        while (!said.contains("writer paused") && cli.waitForReadyRead(120000))
            said += cli.readAllStandardError();
        ASSERT_TRUE(said.contains("writer paused"))
            << said.toStdString() << cli.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(cli.processId()), c.signal), 0);
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(cli.exitCode(), c.signal);
        EXPECT_EQ(fixtures::readFile(out), (Bytes{'o', 'l', 'd'}));
        std::vector<std::string> beside = FolderNames(dir / "out");
        if (c.hidden && c.signal == SIGKILL) {
            // The killed writer's file, made to look a few minutes old; the next build takes
            // it away.
            ASSERT_EQ(beside.size(), 2u);
            EXPECT_TRUE(beside[0].starts_with(".pakscope-"));
            const timespec old[2] = {{::time(nullptr) - 300, 0}, {::time(nullptr) - 300, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "out" / beside[0]).c_str(), old, 0), 0);
            ASSERT_EQ(runCli({"build", out.string(), (dir / "notes.txt").string()}).status, 0);
            beside = FolderNames(dir / "out");
        }
        EXPECT_EQ(beside, std::vector<std::string>{"o.mrp"});
        if (c.signal == SIGTERM) {
            EXPECT_EQ(FolderNames(work.path().toStdString()), std::vector<std::string>{});
        }
    }
}

TEST(BuildCli, LooseFilesInAReadOnlyFolderPackAndDecompressToThemselves) {
    QTemporaryDir tmp, work;
    const fs::path dir = tmp.path().toStdString();
    const fs::path ro = dir / "card";
    fs::create_directory(ro);
    std::mt19937 rng(7);
    Bytes random(3 << 19);
    for (auto& b : random)
        b = std::uint8_t(rng());
    Bytes text;
    for (int i = 0; text.size() < (5u << 20) / 2; ++i) {
        const std::string line = "line " + std::to_string(i * 37 % 1000) + " of the notes\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    // Loose files of every kind: empty, one byte, small text (compressed in memory), large text
    // and random bytes (compressed through the private folder), and gzip data taken whole.
    struct Loose {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Loose> loose = {
        {"empty", {}},
        {"one", {'1'}},
        {"small.txt", Bytes(text.begin(), text.begin() + 9000)},
        {"large.txt", text},
        {"random.bin", random},
        {"kept.gz", {}},
    };
    QStringList args = {QStringLiteral("build"), QString::fromStdString((dir / "o.mrp").string())};
    for (const Loose& f : loose) {
        fixtures::writeFile(ro / f.name, f.bytes);
        args << QString::fromStdString((ro / f.name).string());
    }
    const QByteArray kept =
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00";
    fixtures::writeFile(ro / "kept.gz", Bytes(kept.begin(), kept.end()));
    ::chmod(ro.c_str(), 0555);
    const std::vector<std::string> before = FolderNames(ro);

    // The folder really refuses new files to the programs started here.
    const Outcome probe = runWithoutOverride(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo > \"$0\"/probe"),
                                    QString::fromStdString(ro.string())});
    ASSERT_NE(probe.status, 0) << "the folder takes new files; the test shows nothing";

    qputenv("TMPDIR", work.path().toLocal8Bit());
    const Outcome r = runWithoutOverride(QStringLiteral(PAKSCOPE_CLI), args);
    qunsetenv("TMPDIR");
    ::chmod(ro.c_str(), 0755);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FolderNames(ro), before);
    EXPECT_EQ(FolderNames(work.path().toStdString()), std::vector<std::string>{});
    const pakscope::LoadedPackage back = pakscope::LoadPackageFile(dir / "o.mrp");
    ASSERT_EQ(back.catalogue.count(), loose.size());
    for (std::size_t k = 0; k + 1 < loose.size(); ++k) {
        const std::optional<Bytes> unpacked = realGunzip(storedBytes(dir / "o.mrp", k));
        ASSERT_TRUE(unpacked) << loose[k].name << ": gzip refuses the entry";
        EXPECT_EQ(*unpacked, loose[k].bytes) << loose[k].name;
    }
    EXPECT_EQ(storedBytes(dir / "o.mrp", loose.size() - 1), Bytes(kept.begin(), kept.end()));
}

// Names the readers' 64 KiB name pool cannot hold are refused with the figures, as the
// 2048-entry limit is, before anything is written; names that just fit are built.
TEST(BuildCli, NamesPastTheNamePoolAreRefused) {
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    const auto build = [&](std::size_t count, std::size_t nameBytes) {
        std::vector<std::string> args = {"build", (dir / "o.mrp").string()};
        for (std::size_t k = 0; k < count; ++k) {
            std::string name = std::to_string(100000 + k);
            name += std::string(nameBytes - name.size(), 'n');
            fs::create_directories(dir / std::to_string(nameBytes));
            const fs::path file = dir / std::to_string(nameBytes) / name;
            fixtures::writeFile(file, {'x'});
            args.push_back(file.string());
        }
        return runCli(args);
    };
    // 300 names of 249 bytes take 300 x 251 bytes of the pool.
    const CliOutcome full = build(300, 249);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("the names take 75300 bytes of the 65536-byte name pool"),
              std::string::npos)
        << full.err;
    EXPECT_FALSE(fs::exists(dir / "o.mrp"));
    // 260 names of 250 bytes take 65520 bytes: every one is listed.
    const CliOutcome fits = build(260, 250);
    EXPECT_EQ(fits.status, 0) << fits.err;
    const pakscope::LoadedPackage p = pakscope::LoadPackageFile(dir / "o.mrp");
    EXPECT_EQ(p.catalogue.count(), 260u);
    EXPECT_EQ(p.walkEnd, pakscope::WalkEnd::IndexEnd);
}
