// The main window in English and back: the Language item of its Option menu switches every
// window, and the choice is kept in the settings file for the next start.

#include "app/appwindows.h"
#include "app/dumppanel.h"
#include "app/entrygrid.h"
#include "app/xmrp.h"
#include "fixtures.h"
#include "i18n/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using pakscope::i18n::CurrentLanguage;
using pakscope::i18n::SetLanguage;

namespace {

// Qt posts LanguageChange to the open windows instead of sending it at once, and no event loop
// runs between a test's trigger and its checks. The null receiver takes in whatever object such an
// event waits for, while the type filter leaves other posted events queued. Without this call a
// window that retranslates on the event would still show its old texts when checked.
void deliverLanguageChange() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// A coarse test: CJK punctuation starts at U+3000 and the ideographs lie above it, so 文 (U+6587)
// counts, while accented Latin letters and an ellipsis (U+2026) do not.
bool hasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x3000) return true;
    return false;
}

// Every caption of the window a user reads: menus and their items (the grid's context menu
// too), buttons, labels, the filter's hint, the grid's headers, the window title.
QStringList captions(TXMRP& w) {
    QStringList out{w.windowTitle(), w.FilterEdit->placeholderText()};
    // The grid's context menu does not hang in the menu bar, so the queue is seeded with it by
    // hand.
    QList<QMenu*> menus{w.GridMenu};
    for (QAction* top : w.MainMenu1->actions())
        if (top->menu()) menus << top->menu();
    // Walks breadth first. A submenu joins the queue and gives its title when it is taken out,
    // which is why an action that opens a menu adds no text of its own.
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        out << menu->title();
        for (QAction* item : menu->actions()) {
            if (item->menu()) menus << item->menu();
            // The languages are named as their readers write them, in every language.
            else if (!item->isSeparator() &&
                     pakscope::i18n::LanguageName(item->data().toString()).isEmpty())
                out << item->text();
        }
    }
    // findChildren searches the whole tree below the window, hidden widgets included, so what
    // stands on a tab not in view is checked too.
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        out << b->text();
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    const QAbstractItemModel* grid = w.StrGrid1->model();
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->headerData(c, Qt::Horizontal).toString();
    out.removeAll(QString());
    return out;
}

}  // namespace

// The current language belongs to the process, not to a window, so the tests here share it.
// Settings files lie in m_dir under a separate name per test or data row, so that a choice stored
// by one does not reach another.
class MainLanguageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // QtTest runs this after each test function and each data row, failed ones included, so a test
    // that stops half way in English does not hand English to the next.
    void cleanup() {
        QVERIFY(SetLanguage(QStringLiteral("zh")));
        deliverLanguageChange();
    }

    // The Language menu switches the open window, what depends on the shown package included,
    // and back; each choice is written to the settings file.
    void languageMenuSwitchesTheWindowAndIsKept() {
        const QString package = m_dir.filePath(QStringLiteral("demo.mrp"));
        fixtures::writeFile(package.toStdString(), fixtures::makePackage({{"a.txt", {1, 2, 3}}}));
        const QString settings = m_dir.filePath(QStringLiteral("switch.conf"));

        // The settings file does not exist yet and no language is asked for, so the window starts
        // in zh. The package is opened before the first switch, so the title and the label already
        // hold texts built from it, which the switch must build again.
        AppWindows windows(settings, QString());
        TXMRP& w = windows.XMRP;
        w.LoadPackage(package);
        w.inspectEntry(0);
        QVERIFY(w.languageItem("zh")->isChecked());
        QVERIFY(!w.languageItem("en")->isChecked());
        // The Option menu stands after the others.
        QCOMPARE(w.MainMenu1->actions().last()->menu(), w.MI_Option);

        // shown is a function so that the text is read anew at each check: the same table serves
        // before the switch, in English and after the return. The functions hold w by reference,
        // so windows has to outlive the table.
        struct Text {
            const char* what;
            std::function<QString()> shown;
            QString chinese;
            QString english;
        };
        // The zh texts mix Simplified and Traditional forms and keep FileName in Latin letters;
        // the table follows them as they are. The title row compares just what follows the arrow,
        // so the version in front of it does not matter.
        const QList<Text> texts = {
            {"File menu", [&] { return w.MI_File->title(); }, "文件", "File"},
            {"open", [&] { return w.MI_OpenFile->text(); }, "打开MRP 文件", "Open MRP file"},
            {"recent", [&] { return w.MI_OpenRecent->title(); }, "最近打开的文件", "Open recent"},
            {"verify", [&] { return w.MI_Verify->text(); }, "校验", "Verify"},
            {"compare", [&] { return w.MI_CompareWith->text(); }, "比较...", "Compare with..."},
            {"Edit menu", [&] { return w.MI_Edit->title(); }, "编辑", "Edit"},
            {"rename", [&] { return w.MI_Rename->text(); }, "重命名...", "Rename..."},
            {"Option menu", [&] { return w.MI_Option->title(); }, "选项", "Option"},
            {"Language menu", [&] { return w.MI_Language->title(); }, "语言", "Language"},
            {"clear recent",
             [&] { return w.findChild<QAction*>(QStringLiteral("MI_ClearRecent"))->text(); },
             "清除列表", "Clear list"},
            {"filter hint", [&] { return w.FilterEdit->placeholderText(); }, "篩選檔名",
             "Filter file names"},
            {"name header",
             [&] { return w.StrGrid1->model()->headerData(1, Qt::Horizontal).toString(); },
             "FileName", "File name"},
            {"label above the dump", [&] { return w.Label1->text(); }, "檔名: a.txt",
             "File name: a.txt"},
            {"dump tab", [&] { return w.Panel2->views->tabText(0); }, "十六进制", "Hex"},
            {"text tab", [&] { return w.Panel2->views->tabText(1); }, "文本", "Text"},
            {"title", [&] { return w.windowTitle().section(QStringLiteral(" --> "), 1); },
             "解析檔案: demo.mrp", "file: demo.mrp"},
        };
        for (const Text& t : texts)
            QVERIFY2(t.shown() == t.chinese,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(t.what), t.shown())));

        w.languageItem("en")->trigger();
        deliverLanguageChange();
        QCOMPARE(CurrentLanguage(), QStringLiteral("en"));
        QVERIFY(w.languageItem("en")->isChecked());
        QVERIFY(!w.languageItem("zh")->isChecked());
        // Read through a second QSettings on the same file and in the same format, to see what a
        // later start would find under the key.
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value("language").toString(),
                 QStringLiteral("en"));
        for (const Text& t : texts)
            QVERIFY2(t.shown() == t.english,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(t.what), t.shown())));
        // Nothing the window shows is left in Chinese (the package's names are plain letters).
        for (const QString& caption : captions(w))
            QVERIFY2(!hasChinese(caption), qPrintable(caption));
        // The other windows follow.
        QCOMPARE(windows.NewMRP.Button6->text(), QStringLiteral("Back"));

        w.languageItem("zh")->trigger();
        deliverLanguageChange();
        QCOMPARE(CurrentLanguage(), QStringLiteral("zh"));
        QVERIFY(w.languageItem("zh")->isChecked());
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value("language").toString(),
                 QStringLiteral("zh"));
        for (const Text& t : texts)
            QVERIFY2(t.shown() == t.chinese, t.what);
        QCOMPARE(windows.NewMRP.Button6->text(), QStringLiteral("返回"));
    }

    // The windows start in the language asked for on the command line, else in the remembered
    // one, else in Chinese; the menu's check mark says which.
    void startsInTheRememberedOrAskedLanguage_data() {
        // An empty string means that nothing is stored or asked for. The asked language goes
        // first: zh_TW stored with zh_CN asked gives zh_CN.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QString() << QString() << "zh";
        QTest::newRow("remembered") << "en" << QString() << "en";
        QTest::newRow("asked wins") << "en"
                                    << "zh"
                                    << "zh";
        QTest::newRow("asked over Chinese") << "zh"
                                            << "en"
                                            << "en";
        QTest::newRow("remembered Traditional") << "zh_TW" << QString() << "zh_TW";
        QTest::newRow("asked Simplified") << "zh_TW"
                                          << "zh_CN"
                                          << "zh_CN";
        // fr is not among the languages offered, so the start falls back to zh, while the last
        // check of the test still expects fr in the file.
        QTest::newRow("unknown remembered") << "fr" << QString() << "zh";
    }
    void startsInTheRememberedOrAskedLanguage() {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(QString, expected);
        const QString settings = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        // A row without a stored language writes no file, and reading the key at the end then
        // gives the empty string it is compared with. The temporary QSettings is destroyed at the
        // end of the statement, which writes the value out before AppWindows reads it.
        if (!stored.isEmpty())
            QSettings(settings, QSettings::IniFormat).setValue("language", stored);

        AppWindows windows(settings, asked);
        QCOMPARE(CurrentLanguage(), expected);
        // Goes through each offered code, so it catches a second check mark as well as a missing
        // one.
        for (const QString& code : pakscope::i18n::Languages())
            QCOMPARE(windows.XMRP.languageItem(code)->isChecked(), code == expected);
        const bool english = expected == QLatin1String("en");
        const QHash<QString, QString> fileMenu{
            {"zh", "文件"}, {"zh_CN", "文件"}, {"zh_TW", "檔案"}, {"en", "File"}};
        QCOMPARE(windows.XMRP.MI_File->title(), fileMenu.value(expected));
        if (english || expected == QLatin1String("zh"))
            QCOMPARE(windows.XMRP.Button1->text(), QStringLiteral("gzip extract !"));
        // Asking on the command line does not change what is remembered.
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value("language").toString(), stored);
    }
};

QTEST_MAIN(MainLanguageTest)
#include "test_mainlanguage.moc"
