// The real pakscope-cli killed in the middle of unpack, pack and build (SIGKILL, at the Nth time
// it asks whether to go on): what each left behind is removed by the next run, which then
// completes; nothing else stays in the target's parent or in the temporary folder.

#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::FolderNames;

namespace {

// Several mebibytes that take the compressor a while and do not shrink to nothing.
Bytes looseBytes(std::size_t mebibytes) {
    Bytes b(mebibytes << 20);
    std::uint32_t x = 12345;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        c = std::uint8_t('a' + (x >> 24) % 16);
    }
    return b;
}

class KilledRuns : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    fs::path path(const std::string& name) const {
        return fs::path(m_tmp.path().toStdString()) / name;
    }
    void SetUp() override {
        fs::create_directory(path("tmp"));
        fs::create_directory(path("parent"));
    }

    // Runs pakscope-cli with TMPDIR in the test's folder; killAt > 0 kills it at that check.
    // True when it died by SIGKILL; else `status` holds its exit status.
    bool run(const QStringList& args, long killAt, int& status) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", QString::fromStdString(path("tmp").string()));
        if (killAt > 0) env.insert("PAKSCOPE_TEST_KILL_AT", QString::number(killAt));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(PAKSCOPE_CLI), args);
        EXPECT_TRUE(cli.waitForStarted(60000));
        EXPECT_TRUE(cli.waitForFinished(120000));
        status = cli.exitCode();
        if (cli.exitStatus() == QProcess::CrashExit) return true;
        EXPECT_EQ(status, 0) << cli.readAllStandardError().toStdString();
        return false;
    }

    std::vector<std::string> leftovers() const {
        std::vector<std::string> names = FolderNames(path("tmp"));
        for (const std::string& name : FolderNames(path("parent")))
            names.push_back("parent/" + name);
        return names;
    }

    // Kills the command at its first, second, ... check until a killed run leaves something,
    // then runs it to the end: it completes, and only `expected` stays.
    void killThenRunAgain(const QStringList& args, const std::function<void()>& clearOutput,
                          const std::vector<std::string>& expected) {
        std::vector<std::string> left;
        for (long at = 1; at <= 200 && left.empty(); ++at) {
            int status = 0;
            if (!run(args, at, status)) {
                ADD_FAILURE() << "the run ended before a check left anything behind";
                return;
            }
            left = leftovers();
            if (left.empty()) clearOutput();
        }
        ASSERT_FALSE(left.empty());
        // A minute passes: private folders of the temporary folder count as left from then on.
        for (const std::string& name : FolderNames(path("tmp")))
            fs::last_write_time(path("tmp") / name,
                                fs::file_time_type::clock::now() - std::chrono::minutes(2));
        int status = 0;
        EXPECT_FALSE(run(args, 0, status));
        EXPECT_EQ(leftovers(), expected) << "left by the killed run: " << left.front();
    }
};

TEST_F(KilledRuns, AKilledUnpackLeavesNothingTheNextUnpackDoesNotRemove) {
    const std::vector<fixtures::Entry> entries = {{"a.txt", pakscope::GzipBytes(looseBytes(1))},
                                                  {"b.txt", fixtures::text("plain")},
                                                  {"c.txt", pakscope::GzipBytes(looseBytes(2))}};
    fixtures::writeFile(path("p.mrp"), fixtures::makePackage(entries));
    const QString out = QString::fromStdString((path("parent") / "out").string());
    killThenRunAgain({"unpack", QString::fromStdString(path("p.mrp").string()), out}, [] {},
                     {"parent/out"});
    EXPECT_TRUE(fs::exists(path("parent") / "out" / "pakscope.json"));
}

TEST_F(KilledRuns, AKilledBuildOrPackLeavesNothingTheNextRunDoesNotRemove) {
    fixtures::writeFile(path("big.txt"), looseBytes(3));
    const fs::path built = path("parent") / "new.mrp";
    killThenRunAgain({"build", QString::fromStdString(built.string()),
                      QString::fromStdString(path("big.txt").string())},
                     [&] { fs::remove(built); }, {"parent/new.mrp"});

    // pack compresses a changed file of several mebibytes through the same private folder.
    int status = 0;
    ASSERT_FALSE(run({"unpack", QString::fromStdString(built.string()),
                      QString::fromStdString(path("dir").string())},
                     0, status));
    fixtures::writeFile(path("dir") / "files" / "big.txt", looseBytes(4));
    fs::remove(built);
    killThenRunAgain({"pack", QString::fromStdString(path("dir").string()),
                      QString::fromStdString(built.string())},
                     [&] { fs::remove(built); }, {"parent/new.mrp"});
}

}  // namespace
