// The windows' languages: the built-in English translation, switching open windows between
// Chinese and English. (tests/i18n/test_translations.cpp checks the translation files.)

#include "builder/ui/hdrinfo.h"
#include "builder/ui/newmrp.h"
#include "dialogs/useranswers.h"
#include "extract/ui/extr.h"
#include "i18n/language.h"
#include "i18n/reasons.h"
#include "viewer/ui/picturepanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using pakscope::i18n::CurrentLanguage;
using pakscope::i18n::SetLanguage;

namespace {

// Qt posts a LanguageChange to every widget; the windows switch when it arrives.
bool switchTo(const char* code) {
    const bool ok = SetLanguage(QLatin1String(code));
    // Delivers the waiting language events now, as no event loop runs between the test's steps.
    // Without it the widgets would still show the old texts when they are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return ok;
}

}  // namespace

// The language belongs to the whole application, not to one window, so the tests share it and each
// must leave it as Chinese.
class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, also after a failed one, so a test that stops
    // in English does not spoil the next.
    void cleanup() { QVERIFY(switchTo("zh")); }

    // Each language installs its own translation and Qt's, replacing the last; the designed
    // Chinese shows the sources' texts and gives Chinese words only to the engine's reasons.
    void languagesReplaceEachOther() {
        // The order matters below: "en" comes last, so the loop ends with English on.
        QCOMPARE(pakscope::i18n::Languages(), (QStringList{"zh", "zh_CN", "zh_TW", "en"}));
        QCOMPARE(CurrentLanguage(), QStringLiteral("zh"));
        // Looked up again at each call, so the same lambda gives the text of whichever language is
        // on at that moment.
        const auto back = [] { return QCoreApplication::translate("TNewMRP", "返回"); };
        const auto reason = [] { return pakscope::i18n::ReasonText("incorrect data check"); };
        for (const QString& code : pakscope::i18n::Languages()) {
            QVERIFY(SetLanguage(code));
            QVERIFY(SetLanguage(code));  // twice: still one of each translator
            QCOMPARE(CurrentLanguage(), code);
            QVERIFY(!pakscope::i18n::LanguageName(code).isEmpty());
            // Counts the translators owned by the application. If a switch left the old ones in
            // place, the repeated calls would push the count past two. One is also accepted, for a
            // language with a single translator installed.
            const qsizetype translators = qApp->findChildren<QTranslator*>().size();
            QVERIFY2(translators >= 1 && translators <= 2, qPrintable(code));
            const bool english = code == QLatin1String("en");
            QCOMPARE(back(), english ? QStringLiteral("Back") : QStringLiteral("返回"));
            // The engine's reasons are written in English, so the text may stay unchanged in
            // English and must differ in each of the Chinese languages.
            QCOMPARE(reason() == QLatin1String("incorrect data check"), english);
        }
        // English is still on after the loop, so the reason comes back as it was given.
        QCOMPARE(pakscope::i18n::ReasonText("damaged gzip data (incorrect data check)"),
                 QStringLiteral("damaged gzip data (incorrect data check)"));
        // A text that is not a known reason is handed back as it is, not emptied.
        QCOMPARE(pakscope::i18n::ReasonText("no such reason"), QStringLiteral("no such reason"));

        // An unknown language changes nothing.
        QVERIFY(!SetLanguage(QStringLiteral("fr")));
        QVERIFY(!SetLanguage(QString()));
        // Both refused calls must leave the language as it was, which is still the loop's last
        // one.
        QCOMPARE(CurrentLanguage(), QStringLiteral("en"));

        // The designed Chinese: the engine's words inside, the rest as written.
        QVERIFY(SetLanguage(QStringLiteral("zh")));
        const QString damaged =
            pakscope::i18n::ReasonText("damaged gzip data (incorrect data check)");
        // No English may be left around the brackets or within them: the outer words and the inner
        // reason both have to be turned into Chinese.
        QVERIFY2(!damaged.contains(QLatin1String("data")), qPrintable(damaged));
        QVERIFY(damaged.contains(reason()));
        // A window text that is English in the source stays English here, since this language
        // shows the sources' own texts.
        QCOMPARE(QCoreApplication::translate("TXMRP", "&Automatic works"),
                 QStringLiteral("&Automatic works"));
    }

    // Open windows switch at once, texts that depend on what happened included, and a window
    // made while English is on starts in English.
    void openWindowsSwitchBothWays() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString notAPackage = dir.filePath(QStringLiteral("notes.txt"));
        QFile f(notAPackage);
        // The file exists and can be read but holds plain text, so opening it ends in the "not an
        // MRP file" message the table expects.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("plain text") > 0);
        f.close();

        THdrInfo header;
        TNewMRP builder(&header);
        // The answers are prepared in advance, so OpenOneMRP gets its file name without a dialog
        // that would hold up the test.
        auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        builder.setAnswers(answers);
        answers->addFileName(notAPackage);
        // Leaves a status line that contains a file name. Such a text cannot simply be looked up
        // again on a switch; the window has to rebuild it around the name.
        builder.OpenOneMRP();
        TExtr extract;
        extract.SetTargetFolder(dir.path());
        PicturePanel panel;

        // The text is fetched by a function, not stored, so the same table can be checked before,
        // during and after English. The functions refer to the windows above, which must therefore
        // live as long as the table is used.
        struct Text {
            const char* what;
            std::function<QString()> shown;
            QString chinese;
            QString english;
        };
        // The folder is handed over without a closing slash, but the caption shows it with one.
        const QString folder = dir.path() + u'/';
        const QList<Text> texts = {
            {"builder caption", [&] { return builder.windowTitle(); }, "打包新mrp文件",
             "Build a new MRP file"},
            {"builder pack button", [&] { return builder.Button5->text(); }, "确定开始打包",
             "Build the package"},
            {"builder back button", [&] { return builder.Button6->text(); }, "返回", "Back"},
            {"builder status line", [&] { return builder.Label3->text(); },
             "不是 MRP 檔案, 沒有開啟: notes.txt", "Not an MRP file, not opened: notes.txt"},
            {"header caption", [&] { return header.windowTitle(); }, "新mrp文件内容设置",
             "New MRP file settings"},
            {"header clear button", [&] { return header.Button3->text(); }, "全部清空",
             "Clear all"},
            {"header unread box tip", [&] { return header.Edits[12]->toolTip(); },
             "这个数值不会写入新mrp文件（从不读取）",
             "This number is not written to the new MRP file (it is never read)."},
            {"header cancel tip", [&] { return header.Button2->toolTip(); },
             "关闭此窗口，不撤销输入：打包时仍使用框中现有的内容。",
             "Closes this window without undoing what was typed: packing still uses what the "
             "boxes hold."},
            {"header publisher label", [&] { return header.Labels[4]->text(); },
             "发行者名称（长度限制：39 个字符）", "Publisher name (up to 39 characters)"},
            {"extraction caption", [&] { return extract.windowTitle(); }, "解出檔案到 " + folder,
             "Extract files to " + folder},
            {"extraction start button", [&] { return extract.Button1->text(); }, "开始解压",
             "Extract"},
            {"extraction check box", [&] { return extract.CheckBox1->text(); },
             "只解压里面的mrp文件", "Decompress the files"},
            {"picture panel button", [&] { return panel.Button2->text(); }, "修改", "Apply"},
        };
        // The first pass runs before any switch and shows that the windows really start with the
        // Chinese texts; otherwise the later passes would prove less.
        for (const Text& t : texts)
            QVERIFY2(t.shown() == t.chinese, t.what);
        // The header editor's first label holds the name and the limit around its box.
        QVERIFY(header.Labels[1]->text().contains(QStringLiteral("内部名称")));

        QVERIFY(switchTo("en"));
        // On failure the message also gives the text found, which tells an untranslated text from
        // a differently worded one.
        for (const Text& t : texts)
            QVERIFY2(t.shown() == t.english,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(t.what), t.shown())));
        QVERIFY(header.Labels[1]->text().contains(QStringLiteral("Internal name")));
        // The limit is a number put into the text, so this shows that the part around it is
        // translated as well.
        QVERIFY(header.Labels[1]->text().contains(QStringLiteral("(up to 11 letters)")));
        // Made while English is on, so it gets no language event before its text is read: the
        // constructor itself has to use the current language.
        TExtr later;
        QCOMPARE(later.Button3->text(), QStringLiteral("Select all"));

        QVERIFY(switchTo("zh"));
        for (const Text& t : texts)
            QVERIFY2(t.shown() == t.chinese, t.what);
        // A window that began in English must also follow the switch back.
        QCOMPARE(later.Button3->text(), QStringLiteral("全选"));
    }
};

// Provides main with a QApplication, which the widgets need. The class is declared in this source
// file, so the generated moc code is included after it.
QTEST_MAIN(LanguageTest)
#include "test_language.moc"
