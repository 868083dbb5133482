// The real pakscope-cli in a child process: SIGTERM while unpack inflates a huge entry stops
// the run within a piece, and what it made is taken away.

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
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// Waits for the next inotify events; the names they carry, or nothing after a long bound.
std::vector<std::string> nextEvents(int watch) {
    std::vector<std::string> names;
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd p{watch, POLLIN, 0};
        const int n = ::poll(&p, 1, 60000);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return names;
        break;
    }
    for (ssize_t got = ::read(watch, events, sizeof events); got > 0;
         got = ::read(watch, events, sizeof events))
        for (char* e = events; e < events + got;) {
            const auto* event = reinterpret_cast<inotify_event*>(e);
            names.push_back(event->len ? std::string(event->name) : std::string());
            e += sizeof(inotify_event) + event->len;
        }
    return names;
}

TEST(UnpackSignal, SigtermStopsTheRunAndTakesAwayWhatItMade) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path root = tmp.path().toStdString();
    // 4 GiB of zeros in members of 64 MiB: a few megabytes stored.
    const Bytes member = pakscope::GzipBytes(Bytes(std::size_t(64) << 20, 0));
    fixtures::writeFile(root / "p.mrp",
                        fixtures::makePackage({{"bomb", fixtures::repeatedMember(member, 64)}}));
    const fs::path out = root / "out";
    fs::create_directory(out);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_CREATE), 0);
    QProcess cli;
    cli.start(QStringLiteral(PAKSCOPE_CLI),
              {"unpack", QString::fromStdString((root / "p.mrp").string()),
               QString::fromStdString(out.string())});
    ASSERT_TRUE(cli.waitForStarted(60000));
    // files/ appears, then the entry inflates into it: a write there means the run is under way.
    bool watching = false;
    while (!watching) {
        const auto names = nextEvents(watch);
        if (names.empty()) break;
        for (const std::string& name : names)
            if (name == "files")
                watching = ::inotify_add_watch(watch, (out / "files").c_str(), IN_MODIFY) >= 0;
    }
    ASSERT_TRUE(watching) << cli.readAllStandardError().toStdString();
    bool written = false;
    while (!written) {
        const auto names = nextEvents(watch);
        if (names.empty()) break;
        for (const std::string& name : names)
            written = written || name == "bomb";
    }
    ::close(watch);
    ASSERT_TRUE(written) << cli.readAllStandardError().toStdString();

    cli.terminate();  // SIGTERM
    if (!cli.waitForFinished(120000)) {
        cli.kill();
        cli.waitForFinished(-1);
        FAIL() << "still running long after SIGTERM";
    }
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "did not die by the signal";
    EXPECT_EQ(cli.exitCode(), SIGTERM);
    const std::string err = cli.readAllStandardError().toStdString();
    EXPECT_NE(err.find("interrupted; what was unpacked into " + out.string() + " was taken away"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
