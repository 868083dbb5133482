// pakscope-debugview's window, driven in this process on the offscreen platform; lines come
// from iDebug on a second thread.
#include "debugchannel/idebug.h"
#include "debugview.h"
#include "hexdump/hexdump.h"
#include "hexdump/ui/dumpfont.h"
#include "linktest.h"
#include "viewtext.h"

#include "i18n/language.h"

#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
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
        // The history keeps dump columns aligned: every character a dump line holds advances
        // the same width, whichever monospace faces the machine has.
        QVERIFY(EvenAdvances(w.Memo1->font(), DumpCharacters()));

        const winlink::WindowTable& t = w.server().windows();
        QCOMPARE(t.ClassName(1).value_or(""), "TDebugSu");
        QCOMPARE(t.Text(1).value_or(""), "除錯視窗");
        QCOMPARE(t.ClassName(2).value_or(""), "TMemo");
    }

    // The title follows the language chosen at start (the remembered one, else the designed
    // Chinese) and later; the caption senders find the viewer by stays.
    void titleFollowsTheLanguageTheLinkCaptionStays() {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("pakscope.conf"));
        QSettings(settings, QSettings::IniFormat).setValue("language", "en");
        QCOMPARE(i18n::StartLanguage(settings, {}), QStringLiteral("en"));
        TDebugSu w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Debug window"));
        QCOMPARE(i18n::StartLanguage(settings, QStringLiteral("zh")), QStringLiteral("zh"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(w.windowTitle(), QStringLiteral("除錯視窗"));
        QCOMPARE(w.server().windows().Text(1).value_or(""), "除錯視窗");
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
        // Standard output is UTF-8: the name reads as Chinese, the dump keeps a character a byte.
        const std::string dumpUtf8 = QString::fromLatin1(dumpLine.data(), 77).toStdString();
        QCOMPARE(printed,
                 (std::vector<std::string>{"中文.bmp", "entry 0002", dumpUtf8, "two\\r\\nlines"}));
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
        QTest::newRow("gbk") << QByteArray("1 001\r\n\xD6\xD0\xCE\xC4") << QByteArray("中文")
                             << utf8("中文");
        // "寫出檔案時, 發生錯誤: " and 片頭 in GBK; a path byte 0xFF forms no character.
        const QByteArray message =
            QByteArray::fromHex("8C91B3F6996EB0B895722C20B06CC9FAE565D5603A20");
        const QByteArray name = QByteArray::fromHex("C6ACEE5E") + ".txt";
        QTest::newRow("gbk message and broken path")
            << ("1 001\r\n" + message + "/tmp/a\xFF/" + name)
            << QByteArray("寫出檔案時, 發生錯誤: /tmp/a\\xFF/片頭.txt")
            << utf8("寫出檔案時, 發生錯誤: /tmp/a\\xFF/片頭.txt");
        QTest::newRow("broken gbk")
            << QByteArray("\xFF") << QByteArray("\\xFF") << QStringLiteral("\\xFF");
        QTest::newRow("controls") << QByteArray("a\tb\x1B[2J\x7F")
                                  << QByteArray("a\\x09b\\x1B[2J\\x7F")
                                  << QStringLiteral("a\tb\x1B[2J\x7F");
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
        // Bytes 0xF0-0xFF are Latin-1 characters in the history and in UTF-8 on standard
        // output; the control bytes 0x7F-0x9F are "." in both.
        QCOMPARE(QByteArray::fromStdString(debugview::StdoutLine(full)),
                 debugview::ShownText(full).toUtf8());
        QCOMPARE(debugview::ShownText(full).right(16),
                 QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), 16));
        for (int i = 0; i < 16; ++i)
            bytes[i] = std::uint8_t(0x7F + 2 * i);  // 7F 81 83 ... 9D
        const std::string controls(line, hexdump::BuildLine(bytes, 0, line));
        QCOMPARE(debugview::ShownText(controls).right(16), QString(16, QLatin1Char('.')));
        QCOMPARE(debugview::StdoutLine(controls).substr(61), std::string(16, '.'));
        for (const std::string& other :
             {"** Offset start at $00000123"s, full.substr(0, 61), "#" + full.substr(1),
              full.substr(0, 5) + "G" + full.substr(6), full + "x",
              full.substr(0, 23) + " " + full.substr(24)})
            QVERIFY2(!debugview::IsHexDumpLine(other), other.c_str());
    }
};

QTEST_MAIN(TestDebugView)
#include "test_debugview.moc"
