// The real pakscope-cli in a child process, where a signal or a resource limit can reach it:
// SIGTERM while a huge entry inflates, a file size limit (a disk that fills) during extraction,
// and the memory of `dump` on a stream of a gigabyte.

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
        found.insert(e.path().filename());
    return found;
}

// A stream of `mebibytes` MiB of zeros in members of 64 MiB.
Bytes zeroBomb(std::size_t mebibytes) {
    static const Bytes member = pakscope::GzipBytes(Bytes(std::size_t(64) << 20, 0));
    return fixtures::repeatedMember(member, mebibytes / 64);
}

class CliProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        for (const char* sub : {"tmp", "out"})
            fs::create_directory(root() / sub);
    }

    fs::path root() const { return m_root.path().toStdString(); }
    QString package() const { return QString::fromStdString((root() / "p.mrp").string()); }
    QString target() const { return QString::fromStdString((root() / "out").string()); }

    // Starts the program with TMPDIR in the scratch folder; `limit` runs in the child before
    // the program starts.
    void start(QProcess& cli, const QStringList& args, std::function<void()> limit = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", QString::fromStdString((root() / "tmp").string()));
        cli.setProcessEnvironment(env);
        if (limit) cli.setChildProcessModifier(limit);
        cli.start(QStringLiteral(PAKSCOPE_CLI), args);
        ASSERT_TRUE(cli.waitForStarted(60000));
    }

    // Waits within a bound for the program to end; kills it when it does not.
    static bool ended(QProcess& cli) {
        if (cli.waitForFinished(120000)) return true;
        cli.kill();
        cli.waitForFinished(-1);
        return false;
    }

    // Sends SIGTERM and checks that the program died by it, leaving no hidden or temporary
    // files behind.
    void terminateAndCheck(QProcess& cli) {
        cli.terminate();  // SIGTERM
        ASSERT_TRUE(ended(cli)) << "still running long after SIGTERM";
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "did not die by the signal";
        EXPECT_EQ(cli.exitCode(), SIGTERM);
        EXPECT_NE(cli.readAllStandardError().toStdString().find("interrupted"), std::string::npos);
        for (const std::string& name : names(root() / "out"))
            EXPECT_NE(name.rfind(".pakscope-", 0), 0u) << name << " left in the target";
        EXPECT_TRUE(fs::is_empty(root() / "tmp")) << "temporary files left";
    }

    QTemporaryDir m_root;
};

}  // namespace

TEST_F(CliProcessTest, ExtractStopsCleanlyOnSigterm) {
    // A 4 GiB entry is under way once a file in the target grows; SIGTERM then stops the run
    // within a piece and removes the partial file. The earlier entry stays.
    fixtures::writeFile(root() / "p.mrp",
                        fixtures::makePackage({{"first", pakscope::GzipBytes(Bytes(500, 1))},
                                               {"bomb", zeroBomb(4096)},
                                               {"last", {2}}}));
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (root() / "out").c_str(), IN_MODIFY), 0);
    QProcess cli;
    start(cli, {"extract", package(), target()});
    // Written to is enough: "first" is written in one piece, so a second write means the bomb.
    int writes = 0;
    alignas(inotify_event) char events[4096];
    while (writes < 2) {
        pollfd p{watch, POLLIN, 0};
        const int n = ::poll(&p, 1, 60000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t got = ::read(watch, events, sizeof events); got > 0;
             got = ::read(watch, events, sizeof events))
            for (char* e = events; e < events + got;
                 e += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(e)->len)
                ++writes;
    }
    ::close(watch);
    ASSERT_GE(writes, 2) << "nothing was written: " << cli.readAllStandardError().toStdString();
    terminateAndCheck(cli);
    EXPECT_FALSE(fs::exists(root() / "out" / "bomb"));
    EXPECT_FALSE(fs::exists(root() / "out" / "last"));
}

TEST_F(CliProcessTest, DumpStopsCleanlyOnSigterm) {
    fixtures::writeFile(root() / "p.mrp", fixtures::makePackage({{"bomb.bin", zeroBomb(4096)}}));
    QProcess cli;
    start(cli, {"dump", package(), "1"});
    // Lines come out as the stream inflates: the run is under way once the first arrive.
    ASSERT_TRUE(cli.waitForReadyRead(60000)) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(cli.read(12).toStdString(), "$00000000 - ");
    terminateAndCheck(cli);
}

TEST_F(CliProcessTest, AFullDiskStopsTheRunAndRemovesThePartialFile) {
    // A file size limit of 4 MiB stands for a disk that fills: the 64 MiB entry cannot be
    // written. The run stops with a message, and nothing of that entry is left; the entry
    // before it stays, the one after it is not reached.
    fixtures::writeFile(
        root() / "p.mrp",
        fixtures::makePackage(
            {{"first", pakscope::GzipBytes(Bytes(500, 1))}, {"big", zeroBomb(64)}, {"last", {2}}}));
    QProcess cli;
    start(cli, {"extract", package(), target()}, [] {
        const rlimit limit{4 << 20, 4 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    });
    ASSERT_TRUE(ended(cli));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    const std::string err = cli.readAllStandardError().toStdString();
    const std::string file = (root() / "out" / "big").string();
    EXPECT_EQ(err, "pakscope-cli: entry 2 \"big\": cannot write: File too large\n"
                   "pakscope-cli: writing " +
                       file +
                       " failed: File too large; the partial "
                       "file was removed and the run stopped (2 of 3 entries handled)\n");
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "extracted 1 of 3 entries\n");
    EXPECT_EQ(names(root() / "out"), std::set<std::string>{"first"});
}

TEST_F(CliProcessTest, DumpOfAGigabyteStreamKeepsMemoryFlat) {
    // 1 GiB of zeros dumped to /dev/null under an address space limit far below the stream:
    // only a dump that goes as the bytes come can finish.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address space limit";
#endif
    fixtures::writeFile(root() / "p.mrp", fixtures::makePackage({{"bomb.bin", zeroBomb(1024)}}));
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    start(cli, {"dump", package(), "1"}, [] {
        const rlimit limit{400 << 20, 400 << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    ASSERT_TRUE(ended(cli));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
}
