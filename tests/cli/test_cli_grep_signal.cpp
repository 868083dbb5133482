// The real pakscope-cli grep in a child process: SIGTERM while it inflates streams of gigabytes
// stops the run within a piece of a package; the program says so and dies by the signal.

#include "childsignal.h"
#include "fixtures.h"
#include "package/loader.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(GrepSignal, StopsOnSigterm) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    // One package whose 2000 entries all lie over one stream of 256 MiB of zeros (the bound):
    // some 500 GiB to inflate, so only a stop within the package ends the run soon.
    std::vector<fixtures::Entry> entries{{"bomb", childsignal::zeroBomb(256)}};
    for (int k = 1; k < 2000; ++k)
        entries.push_back({"e" + std::to_string(1000 + k), {}});
    fixtures::Bytes package = fixtures::makePackage(entries);
    const std::size_t first = 240, entrySize = 4 + 5 + 12, aliasSize = 4 + 6 + 12;
    for (int k = 1; k < 2000; ++k) {
        const std::size_t at = first + entrySize + std::size_t(k - 1) * aliasSize + 4 + 6;
        std::copy_n(package.begin() + first + 4 + 5, 8, package.begin() + std::ptrdiff_t(at));
    }
    fixtures::writeFile(root / "p.mrp", package);
    const pakscope::LoadedPackage loaded = pakscope::LoadPackageFile(root / "p.mrp");
    ASSERT_EQ(loaded.catalogue.count(), 2000u);
    for (const pakscope::EntryRecord& e : loaded.catalogue.entries) {
        ASSERT_EQ(e.Offset, loaded.catalogue.entries[0].Offset);
        ASSERT_EQ(e.Length, loaded.catalogue.entries[0].Length);
    }
    const QStringList args{"grep", "needle", QString::fromStdString((root / "p.mrp").string())};

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, root.c_str(), IN_ACCESS), 0);
    QProcess cli;
    cli.start(QStringLiteral(PAKSCOPE_CLI), args);
    ASSERT_TRUE(cli.waitForStarted(60000));
    const bool reading = !childsignal::nextEvents(watch).empty();
    ::close(watch);
    ASSERT_TRUE(reading) << cli.readAllStandardError().toStdString();
    childsignal::terminateAndExpectDeathBySignal(cli);
    EXPECT_EQ(cli.readAllStandardError().toStdString(), "pakscope-cli: interrupted\n");
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "");
}
