// The real pakscope-cli in a child process: SIGTERM while verify, list --json or diff inflates
// a stream of gigabytes stops the run between pieces; the program says so and dies by the
// signal, printing nothing of a report it did not finish.

#include "childsignal.h"
#include "fixtures.h"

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
using childsignal::nextEvents;
using childsignal::terminateAndExpectDeathBySignal;
using childsignal::zeroBomb;

namespace {

// Blocks until a file in the watched folder is read (the program is past its start, with its
// signal handlers in place), within a bound.
bool waitForARead(const int watch) {
    return !nextEvents(watch).empty();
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
        terminateAndExpectDeathBySignal(cli);
        EXPECT_EQ(cli.readAllStandardError().toStdString(), "pakscope-cli: interrupted\n");
        EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "");
    }
}

}  // namespace
