// The real pakscope-cli in a child process: SIGTERM while verify, list --json or diff inflates
// a stream of gigabytes stops the run between pieces; the program says so and dies by the
// signal, printing nothing of a report it did not finish.

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// A stream of `mebibytes` MiB of zeros in members of 64 MiB.
Bytes zeroBomb(std::size_t mebibytes) {
    static const Bytes member = pakscope::GzipBytes(Bytes(std::size_t(64) << 20, 0));
    return fixtures::repeatedMember(member, mebibytes / 64);
}

// Blocks until a file in `folder` is read (the program is past its start, with its signal
// handlers in place), within a bound.
bool waitForARead(const int watch) {
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd p{watch, POLLIN, 0};
        const int n = ::poll(&p, 1, 60000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (::read(watch, events, sizeof events) > 0) return true;
    }
}

TEST(HealthCliSignal, VerifyListAndDiffStopOnSigterm) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    fixtures::writeFile(root / "a.mrp", fixtures::makePackage({{"bomb.bin", zeroBomb(4096)}}));
    fixtures::writeFile(root / "b.mrp", fixtures::makePackage({{"bomb.bin", zeroBomb(4032)}}));
    const QString a = QString::fromStdString((root / "a.mrp").string());
    const QString b = QString::fromStdString((root / "b.mrp").string());

    const QStringList commands[] = {{"verify", a}, {"list", "--json", a}, {"diff", a, b}};
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.first().toStdString());
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, root.c_str(), IN_ACCESS), 0);
        QProcess cli;
        cli.start(QStringLiteral(PAKSCOPE_CLI), args);
        ASSERT_TRUE(cli.waitForStarted(60000));
        const bool reading = waitForARead(watch);
        ::close(watch);
        ASSERT_TRUE(reading) << cli.readAllStandardError().toStdString();
        cli.terminate();  // SIGTERM
        if (!cli.waitForFinished(120000)) {
            cli.kill();
            cli.waitForFinished(-1);
            FAIL() << "still running long after SIGTERM";
        }
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "did not die by the signal";
        EXPECT_EQ(cli.exitCode(), SIGTERM);
        EXPECT_EQ(cli.readAllStandardError().toStdString(), "pakscope-cli: interrupted\n");
        EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "");
    }
}

}  // namespace
