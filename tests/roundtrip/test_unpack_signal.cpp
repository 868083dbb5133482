// The real pakscope-cli in a child process: SIGTERM while unpack inflates a huge entry stops
// the run within a piece, and what it made is taken away.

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
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using childsignal::nextEvents;
using childsignal::terminateAndExpectDeathBySignal;
using childsignal::zeroBomb;

namespace {

TEST(UnpackSignal, SigtermStopsTheRunAndTakesAwayWhatItMade) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path root = tmp.path().toStdString();
    fixtures::writeFile(root / "p.mrp", fixtures::makePackage({{"bomb", zeroBomb(4096)}}));
    const fs::path out = root / "out";
    fs::create_directory(out);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The run writes into a hidden folder beside out, which takes out's place when complete.
    ASSERT_GE(::inotify_add_watch(watch, root.c_str(), IN_CREATE), 0);
    QProcess cli;
    cli.start(QStringLiteral(PAKSCOPE_CLI),
              {"unpack", QString::fromStdString((root / "p.mrp").string()),
               QString::fromStdString(out.string())});
    ASSERT_TRUE(cli.waitForStarted(60000));
    // files/ appears, then the entry inflates into it: a write there means the run is under way.
    fs::path staging;
    while (staging.empty()) {
        const auto names = nextEvents(watch);
        if (names.empty()) break;
        for (const std::string& name : names)
            if (name.starts_with(".out.pakscope-unpack-")) {
                staging = root / name;
                ASSERT_GE(::inotify_add_watch(watch, staging.c_str(), IN_CREATE), 0);
            }
    }
    bool watching = !staging.empty() && fs::exists(staging / "files") &&
                    ::inotify_add_watch(watch, (staging / "files").c_str(), IN_MODIFY) >= 0;
    while (!watching && !staging.empty()) {
        const auto names = nextEvents(watch);
        if (names.empty()) break;
        for (const std::string& name : names)
            if (name == "files")
                watching = ::inotify_add_watch(watch, (staging / "files").c_str(), IN_MODIFY) >= 0;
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

    terminateAndExpectDeathBySignal(cli);
    const std::string err = cli.readAllStandardError().toStdString();
    EXPECT_NE(err.find("interrupted; what was unpacked into " + out.string() + " was taken away"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_FALSE(fs::exists(staging));
}

}  // namespace
