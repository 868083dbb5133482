// SIGTERM to a running pakscope-cli: it unwinds, removes its hidden and temporary files, ends
// its gzip processes and then dies by the signal.

#include "fixtures.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) found.insert(e.path().filename());
    return found;
}

// Waits, within a generous bound, until something is written into the pipe.
bool waitForWriter(int fd) {
    pollfd p{fd, POLLIN, 0};
    int n;
    do n = ::poll(&p, 1, 60000);
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & POLLIN);
}

class CliSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        for (const char* sub : {"bin", "tmp", "out"}) fs::create_directory(root() / sub);
        ASSERT_EQ(::mkfifo((root() / "running").c_str(), 0600), 0);
        // A stand-in gzip found first on PATH: the first run (when "first" can still be made)
        // is the real tool; every later run tells the test through the pipe that it runs, then
        // hangs as a gzip on a huge entry would.
        const std::string real = QStandardPaths::findExecutable(QStringLiteral("gzip")).toStdString();
        ASSERT_FALSE(real.empty());
        const std::string script = "#!/bin/sh\necho $$ >> '" + (root() / "pids").string() + "'\n" +
                                   "if mkdir '" + (root() / "first").string() +
                                   "' 2>/dev/null; then exec '" + real + "' \"$@\"; fi\n" +
                                   "echo running > '" + (root() / "running").string() + "'\n" +
                                   "exec sleep 600\n";
        fixtures::writeFile(root() / "bin" / "gzip", Bytes(script.begin(), script.end()));
        ::chmod((root() / "bin" / "gzip").c_str(), 0755);
    }

    fs::path root() const { return m_root.path().toStdString(); }

    // Packs bytes with the real tool.
    Bytes gzipOf(const Bytes& plain) const {
        const fs::path p = root() / "plain";
        fixtures::writeFile(p, plain);
        QProcess gz;
        gz.start(QStandardPaths::findExecutable(QStringLiteral("gzip")), {"-n", "-f", QString::fromStdString(p)});
        EXPECT_TRUE(gz.waitForFinished(60000));
        const Bytes packed = fixtures::readFile(p.string() + ".gz");
        fs::remove(p.string() + ".gz");
        return packed;
    }

    // Starts the program, waits until a stand-in tool hangs, sends SIGTERM, and checks that the
    // program died by it, left no temporary files and no tool behind.
    void runAndTerminate(const QStringList& args) {
        const int reader = ::open((root() / "running").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", QString::fromStdString((root() / "bin").string()) + ":/usr/bin:/bin");
        env.insert("TMPDIR", QString::fromStdString((root() / "tmp").string()));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(PAKSCOPE_CLI), args);
        ASSERT_TRUE(cli.waitForStarted(60000));
        const bool hanging = waitForWriter(reader);
        ::close(reader);
        if (!hanging) {
            cli.kill();
            cli.waitForFinished(-1);
            FAIL() << "no tool ran: " << cli.readAllStandardError().toStdString();
        }
        cli.terminate();  // SIGTERM
        const bool ended = cli.waitForFinished(60000);
        if (!ended) {
            cli.kill();
            cli.waitForFinished(-1);
        }
        ASSERT_TRUE(ended) << "still running a minute after SIGTERM";
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "did not die by the signal";
        EXPECT_EQ(cli.exitCode(), SIGTERM);
        EXPECT_NE(cli.readAllStandardError().toStdString().find("interrupted"), std::string::npos);

        for (const std::string& name : names(root() / "out"))
            EXPECT_NE(name.rfind(".pakscope-", 0), 0u) << name << " left in the target";
        EXPECT_TRUE(fs::is_empty(root() / "tmp")) << "temporary files left";
        const Bytes recorded = fixtures::readFile(root() / "pids");
        std::istringstream pids(std::string(recorded.begin(), recorded.end()));
        int tools = 0;
        for (pid_t pid; pids >> pid; ++tools)
            EXPECT_NE(::kill(pid, 0), 0) << "gzip " << pid << " still there";
        EXPECT_GE(tools, 1);
    }

    QTemporaryDir m_root;
};

}  // namespace

TEST_F(CliSignalTest, ExtractStopsCleanlyOnSigterm) {
    std::vector<fixtures::Entry> entries;
    for (unsigned k = 0; k < 40; ++k) entries.push_back({"e" + std::to_string(k), gzipOf(Bytes(500, std::uint8_t(k)))});
    fixtures::writeFile(root() / "p.mrp", fixtures::makePackage(entries));
    runAndTerminate({"extract", QString::fromStdString((root() / "p.mrp").string()),
                     QString::fromStdString((root() / "out").string())});
    EXPECT_LT(names(root() / "out").size(), entries.size());
}

TEST_F(CliSignalTest, DumpStopsCleanlyOnSigterm) {
    fixtures::writeFile(root() / "p.mrp", fixtures::makePackage({{"big.bin", gzipOf(Bytes(5000, 7))}}));
    fs::create_directory(root() / "first");  // the only run hangs
    runAndTerminate({"dump", QString::fromStdString((root() / "p.mrp").string()), "1"});
}
