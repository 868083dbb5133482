// pakscope-debugview's window, driven in this process on the offscreen platform; lines come
// from iDebug on a second thread.
#include "app/hexdump/hexdump.h"
#include "debugchannel/idebug.h"
#include "debugview.h"
#include "linktest.h"
#include "viewtext.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QtTest>

#include <string>
#include <vector>

using namespace pakscope;
using namespace std::string_literals;

namespace {

QString utf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

class TestDebugView : public QObject {
    Q_OBJECT

private slots:
    void windowHasItsNamesAndLook() {
        TDebugSu w;
        QCOMPARE(w.objectName(), QStringLiteral("TDebugSu"));
        QCOMPARE(w.windowTitle(), QStringLiteral("除錯視窗"));
        QCOMPARE(w.Memo1->objectName(), QStringLiteral("Memo1"));
        QVERIFY(w.Memo1->isReadOnly());
        QVERIFY(QFontInfo(w.Memo1->font()).fixedPitch());

        const winlink::WindowTable& t = w.server().windows();
        QCOMPARE(t.ClassName(1).value_or(""), "TDebugSu");
        QCOMPARE(t.Text(1).value_or(""), "除錯視窗");
        QCOMPARE(t.ClassName(2).value_or(""), "TMemo");
    }

    void receivedLinesGoToHistoryAndStandardOutput() {
        linktest::PrivateRuntimeDir runtime;
        TDebugSu w;
        std::vector<std::string> printed;
        w.SetLineSink([&](std::string_view line) { printed.emplace_back(line); });
        std::string error;
        QVERIFY2(w.Publish(&error), error.c_str());
        w.show();

        std::vector<std::uint8_t> bytes(16);
        for (int i = 0; i < 16; ++i)
            bytes[i] = std::uint8_t(0xC0 + i);
        iDebug channel;
        linktest::Serve([&] {
            channel.DebugPrint("\xD6\xD0\xCE\xC4.bmp");  // 中文.bmp in GBK
            channel.DebugPrintValue("entry ", 2, 2);
            channel.DebugHexDump(bytes.data(), 0x40, 16);
            channel.DebugPrint("two\r\nlines");
        });

        char dump[hexdump::kMaxLineChars];
        const std::string dumpLine(dump, hexdump::BuildLine(bytes, 0x40, dump));
        QCOMPARE(printed, (std::vector<std::string>{"\xD6\xD0\xCE\xC4.bmp", "entry 0002", dumpLine,
                                                    "two\\r\\nlines"}));
        QCOMPARE(w.receivedCount(), 4);
        // The history takes new lines in batches; the posted End keys leave the caret after
        // the newest line.
        QVERIFY(linktest::ServeUntil(
            [&] { return w.Memo1->blockCount() == 5 && w.Memo1->textCursor().atEnd(); }));
        const QStringList history = w.Memo1->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(history, (QStringList{utf8("中文.bmp"), "entry 0002",
                                       QString::fromLatin1(dumpLine.data(), 77), "two", "lines"}));
    }

    void textsAreReadAsTheSenderMeantThem_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("stdoutLine");
        QTest::addColumn<QString>("shown");
        QTest::newRow("prefixed") << QByteArray("1 001\r\nplain") << QByteArray("plain")
                                  << QStringLiteral("plain");
        QTest::newRow("no prefix")
            << QByteArray("1 002\r\nx") << QByteArray("1 002\\r\\nx") << QStringLiteral("1 002\nx");
        QTest::newRow("gbk") << QByteArray("1 001\r\n\xD6\xD0\xCE\xC4")
                             << QByteArray("\xD6\xD0\xCE\xC4") << utf8("中文");
        QTest::newRow("broken gbk")
            << QByteArray("\xFF") << QByteArray("\xFF") << QStringLiteral("\\xFF");
        QTest::newRow("lone cr") << QByteArray("a\rb") << QByteArray("a\\rb")
                                 << QStringLiteral("a\nb");
        QTest::newRow("empty") << QByteArray("1 001\r\n") << QByteArray() << QString();
    }
    void textsAreReadAsTheSenderMeantThem() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, stdoutLine);
        QFETCH(QString, shown);
        const std::string all = received.toStdString();
        const std::string_view after = debugview::TextAfterPrefix(all);
        QCOMPARE(QByteArray::fromStdString(debugview::StdoutLine(after)), stdoutLine);
        QCOMPARE(debugview::ShownText(after), shown);
    }

    // Dump lines of every length keep one character per byte; other texts are not taken for
    // dump lines.
    void dumpLinesAreRecognised() {
        std::vector<std::uint8_t> bytes(16);
        for (int i = 0; i < 16; ++i)
            bytes[i] = std::uint8_t(0xF0 + i);
        char line[hexdump::kMaxLineChars];
        for (std::size_t k = 1; k <= 16; ++k) {
            const std::string_view text(line,
                                        hexdump::BuildLine({bytes.data(), k}, 0xABCDEF, line));
            QVERIFY(debugview::IsHexDumpLine(text));
            QCOMPARE(debugview::ShownText(text).size(), qsizetype(61 + k));
        }
        const std::string full(line, 77);
        for (const std::string& other :
             {"** Offset start at $00000123"s, full.substr(0, 61), "#" + full.substr(1),
              full.substr(0, 5) + "G" + full.substr(6), full + "x",
              full.substr(0, 23) + " " + full.substr(24)})
            QVERIFY2(!debugview::IsHexDumpLine(other), other.c_str());
    }
};

QTEST_MAIN(TestDebugView)
#include "test_debugview.moc"
