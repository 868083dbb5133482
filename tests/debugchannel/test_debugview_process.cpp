// End to end: pakscope-debugview runs as its own process on the offscreen platform; this
// program sends through iDebug and reads what the viewer prints.
#include "debugchannel/idebug.h"
#include "debugchannel/windowlink.h"
#include "linktest.h"
#include "text/gbk.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace pakscope;
using namespace std::chrono_literals;
using linktest::SecondsSince;

namespace {

class DebugViewProcess : public ::testing::Test {
protected:
    linktest::PrivateRuntimeDir m_runtime;
    QProcess m_viewer;
    QByteArray m_output;

    ~DebugViewProcess() override {
        if (m_viewer.state() != QProcess::NotRunning) {
            m_viewer.kill();
            m_viewer.waitForFinished(5000);
        }
    }

    // Starts the viewer and waits until its window can be found.
    void startViewer(const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString runtime = QString::fromStdString(m_runtime.runtime().string());
        env.insert("XDG_RUNTIME_DIR", runtime);
        // The user's remembered language is none of the test's business.
        env.insert("XDG_CONFIG_HOME", runtime + QStringLiteral("/config"));
        m_viewer.setProcessEnvironment(env);
        m_output.clear();
        m_viewer.start(QStringLiteral(PAKSCOPE_DEBUGVIEW), arguments);
        ASSERT_TRUE(m_viewer.waitForStarted(10000)) << m_viewer.errorString().toStdString();
        winlink::WindowLink link;
        const auto start = std::chrono::steady_clock::now();
        while (link.FindWindow(iDebug::kViewerClass, iDebug::kViewerCaption).IsNull()) {
            ASSERT_EQ(m_viewer.state(), QProcess::Running)
                << m_viewer.readAllStandardError().toStdString();
            ASSERT_LT(SecondsSince(start), 30.0) << "the viewer's window never appeared";
            std::this_thread::sleep_for(10ms);
        }
    }

    // The next n lines of the viewer's standard output.
    std::vector<std::string> readLines(int n) {
        std::vector<std::string> lines;
        const auto start = std::chrono::steady_clock::now();
        while (int(lines.size()) < n && SecondsSince(start) < 10.0) {
            const qsizetype end = m_output.indexOf('\n');
            if (end >= 0) {
                lines.push_back(m_output.left(end).toStdString());
                m_output.remove(0, end + 1);
                continue;
            }
            m_viewer.waitForReadyRead(100);
            m_output += m_viewer.readAllStandardOutput();
        }
        return lines;
    }

    void stopViewer() {
        m_viewer.terminate();
        ASSERT_TRUE(m_viewer.waitForFinished(10000));
        EXPECT_EQ(m_viewer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_viewer.exitCode(), 0);
    }
};

}  // namespace

TEST_F(DebugViewProcess, PrintsEveryLineItReceives) {
    // Whatever the window's language, senders find it by the caption they know.
    startViewer({"--lang", "en"});
    iDebug channel;
    std::vector<std::uint8_t> bytes(20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(0x30 + i);
    channel.DebugPrint("Error !");
    channel.DebugPrintValue("abc", 0x1234, 1);
    channel.DebugHexDump(bytes.data(), 4096, 20);
    channel.DebugPrint("\xD6\xD0\xCE\xC4.bmp");
    EXPECT_EQ(
        readLines(5),
        (std::vector<std::string>{
            "Error !", "abc1234",
            "$00001000 - 30 31 32 33-34 35 36 37-38 39 3A 3B-3C 3D 3E 3F  0123456789:;<=>?",
            "$00001010 - 40 41 42 43-           -           -             @ABC", "中文.bmp"}));
    stopViewer();
    // Closed normally, the viewer leaves no socket behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_runtime.folder()));
}

// Texts travel as GBK bytes; standard output is UTF-8, with \xNN for a byte that forms no GBK
// character. A path the sender has already written with \xNN passes as it is.
TEST_F(DebugViewProcess, PrintsGbkTextsAsUtf8) {
    const std::optional<std::string> message = text::Utf8ToGbk("寫出檔案時, 發生錯誤: ");
    const std::optional<std::string> name = text::Utf8ToGbk("片頭.txt");
    ASSERT_TRUE(message && name);
    startViewer();
    iDebug channel;
    channel.DebugPrint(*message + "/tmp/a\xFF/" + *name);
    channel.DebugPrint(*message + "/tmp/a\\xFF/" + *name);
    channel.DebugPrintValue(*name, 3, 2);
    EXPECT_EQ(readLines(3), (std::vector<std::string>{
                                "寫出檔案時, 發生錯誤: /tmp/a\\xFF/片頭.txt",
                                "寫出檔案時, 發生錯誤: /tmp/a\\xFF/片頭.txt",
                                "片頭.txt0003",
                            }));
    stopViewer();
}

TEST_F(DebugViewProcess, ViewerStartedAfterTheFirstClosedIsFound) {
    startViewer();
    iDebug channel;
    channel.DebugPrint("to the first");
    EXPECT_EQ(readLines(1), std::vector<std::string>{"to the first"});
    stopViewer();

    const auto start = std::chrono::steady_clock::now();
    channel.DebugPrint("to nobody");
    EXPECT_LT(SecondsSince(start), 0.1);

    startViewer();
    channel.DebugPrint("to the second");
    EXPECT_EQ(readLines(1), std::vector<std::string>{"to the second"});
    stopViewer();
}

// A stopped viewer process does not hold the sender: lines go on into its connection, and once
// it runs again every one of them arrives. A sender that starts while the viewer is stopped
// gives up its look-up and goes on without it.
TEST_F(DebugViewProcess, StoppedViewerLosesNoLineAndHoldsNobody) {
    startViewer();
    std::optional<iDebug> channel(std::in_place);
    channel->DebugPrint("before");
    EXPECT_EQ(readLines(1), std::vector<std::string>{"before"});

    ASSERT_EQ(::kill(pid_t(m_viewer.processId()), SIGSTOP), 0);
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back("while stopped " + std::to_string(i));
        channel->DebugPrint(expected.back());
    }
    {
        iDebug late;
        late.DebugPrint("not found");
        EXPECT_TRUE(late.debugWindow().IsNull());
    }
    ::kill(pid_t(m_viewer.processId()), SIGCONT);
    channel.reset();
    EXPECT_EQ(readLines(50), expected);
    stopViewer();
}

TEST_F(DebugViewProcess, RefusesAnUnknownLanguage) {
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    viewer.setProcessEnvironment(env);
    viewer.start(QStringLiteral(PAKSCOPE_DEBUGVIEW), {"--lang", "fr"});
    ASSERT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.exitCode(), 2);
    EXPECT_TRUE(viewer.readAllStandardError().contains("unknown language 'fr'"));
}
