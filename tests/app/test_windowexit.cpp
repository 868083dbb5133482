// The program's end, run as the real program runs (RunWindows, as main calls it) in a child
// process on the offscreen platform: SIGTERM or SIGINT during a save leaves the package as it
// was and nothing beside it, and the process ends by the signal; closing every window during a
// Verify of a package whose streams take long to inflate ends the process, its runs stopped.
//
// The test program starts itself as the child: `test_windowexit --child save|verify|verify-main
// PACKAGE`.

#include "app/appwindows.h"
#include "app/healthwindows.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <random>

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {

constexpr int kBound = 120000;  // only ever a failure's bound, never a measure

// The processor time the child has used, all its threads together.
std::chrono::nanoseconds processCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Processor time the runs spend before the windows close: by then the Verify is inflating.
constexpr std::chrono::milliseconds kBusyCpu{300};

// As a person would, once the runs are at work: the Verify window closed, then the main window
// (or the main window alone, the Verify window left open).
void closeOnceBusy(AppWindows& windows, std::chrono::nanoseconds until, bool verifyToo) {
    if (processCpu() < until) {
        QTimer::singleShot(10, &windows.XMRP, [&windows, until, verifyToo] {
            closeOnceBusy(windows, until, verifyToo);
        });
        return;
    }
    if (verifyToo && windows.XMRP.verifyWindow()) windows.XMRP.verifyWindow()->close();
    windows.XMRP.close();
    std::fputs("windows closed\n", stderr);
}

int runChild(const QString& scenario, const QString& package) {
    StartOptions options;
    options.package = package;
    options.language = QStringLiteral("en");
    return RunWindows(options, {}, [scenario](AppWindows& windows) {
        QTimer::singleShot(0, &windows.XMRP, [scenario, &windows] {
            if (scenario == QLatin1String("save")) {
                windows.XMRP.MI_SaveClick();
                return;
            }
            windows.XMRP.MI_Verify->trigger();
            closeOnceBusy(windows, processCpu() + kBusyCpu, scenario == QLatin1String("verify"));
        });
    });
}

QProcessEnvironment childEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    return env;
}

// Reads the child's standard error until `line` appears; everything read.
QByteArray waitForLine(QProcess& child, const char* line) {
    QByteArray said;
    while (!said.contains(line) && child.waitForReadyRead(kBound))
        said += child.readAllStandardError();
    return said;
}

}  // namespace

class WindowExitTest : public QObject {
    Q_OBJECT

private slots:
    void aSignalDuringASaveLeavesTheOldPackageAndEnds_data() {
        QTest::addColumn<int>("signal");
        // Hidden: the writer takes a hidden named file, as where a file system has no unnamed
        // ones (a test hook makes it), so only the program's own clean-up leaves nothing.
        QTest::addColumn<bool>("hidden");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGTERM, hidden file") << SIGTERM << true;
        QTest::newRow("SIGINT, hidden file") << SIGINT << true;
    }

    void aSignalDuringASaveLeavesTheOldPackageAndEnds() {
        QFETCH(int, signal);
        QFETCH(bool, hidden);
        QTemporaryDir dir, home;
        const fs::path folder = dir.path().toStdString();
        // Bytes that do not compress, so the package passes the writer's held mark.
        Bytes noise(3 << 20);
        std::mt19937 random(3);
        std::generate(noise.begin(), noise.end(), [&] { return std::uint8_t(random()); });
        const Bytes package = fixtures::makePackage({{"a.bin", noise}, {"b.txt", {'b'}}});
        fixtures::writeFile(folder / "p.mrp", package);

        QProcess child;
        QProcessEnvironment env = childEnvironment(home);
        env.insert(QStringLiteral("PAKSCOPE_TEST_PAUSE_WRITE_AT"), QStringLiteral("1048576"));
        if (hidden) env.insert(QStringLiteral("PAKSCOPE_TEST_HIDDEN_TEMP"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setReadChannel(QProcess::StandardError);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QStringLiteral("save"), dir.filePath("p.mrp")});
        QVERIFY(child.waitForStarted(kBound));
        const QByteArray said = waitForLine(child, "writer paused");
        QVERIFY2(said.contains("writer paused"), said.constData());

        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(kBound));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), signal);
        QVERIFY(fixtures::readFile(folder / "p.mrp") == package);
        QCOMPARE(fixtures::FolderNames(folder), std::vector<std::string>{"p.mrp"});
    }

    void closingEveryWindowDuringAVerifyEndsTheProgram_data() {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("Verify window, then main window") << QStringLiteral("verify");
        QTest::newRow("main window only") << QStringLiteral("verify-main");
    }

    void closingEveryWindowDuringAVerifyEndsTheProgram() {
        QFETCH(QString, scenario);
        QTemporaryDir dir, home;
        const fs::path folder = dir.path().toStdString();
        // Entries over a stream of 16 GiB of zeros, each cut a little shorter, so each is a
        // stream of its own: the Verify would inflate up to its whole budget of decompressed
        // bytes, unless closing the windows stops it.
        const Bytes member = pakscope::GzipBytes(Bytes(std::size_t(64) << 20, 0));
        const Bytes bomb = fixtures::repeatedMember(member, 256);
        std::vector<fixtures::Entry> entries{{"bomb", bomb}};
        for (int k = 1; k < 8; ++k)
            entries.push_back({"cut" + std::to_string(k), {}});
        Bytes package = fixtures::makePackage(entries);
        const std::size_t first = 240, bombSize = 4 + 5 + 12, cutSize = 4 + 5 + 12;
        for (std::size_t k = 1; k < 8; ++k) {
            const std::size_t at = first + bombSize + (k - 1) * cutSize + 4 + 5;
            std::copy_n(package.begin() + first + 4 + 5, 4, package.begin() + std::ptrdiff_t(at));
            fixtures::putWord(package, at + 4, std::uint32_t(bomb.size() - k * 1000));
        }
        fixtures::writeFile(folder / "bomb.mrp", package);

        QProcess child;
        child.setProcessEnvironment(childEnvironment(home));
        child.setReadChannel(QProcess::StandardError);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), scenario, dir.filePath("bomb.mrp")});
        QVERIFY(child.waitForStarted(kBound));
        const QByteArray said = waitForLine(child, "windows closed");
        QVERIFY2(said.contains("windows closed"), said.constData());
        QVERIFY2(child.waitForFinished(kBound), "still running with its windows closed");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child")) return runChild(args[2], args[3]);
    WindowExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowexit.moc"
