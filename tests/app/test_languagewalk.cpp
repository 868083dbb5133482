// Every window in every language: with all windows open and their work done (a package with a
// picture and a damaged gzip entry, Verify, Compare, Find, a composition with a loose file, an
// extraction), each language is chosen at run time and every text a user reads is gathered:
// titles, menus and their items, buttons, labels, tabs, headers, list rows, tooltips and the
// messages told. English holds no Chinese; Simplified no Traditional-only form and Traditional
// no Simplified-only form. Qt's own message-box buttons speak the window's Chinese.

#include "app/appwindows.h"
#include "app/findinentries.h"
#include "app/healthwindows.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "i18n/language.h"
#include "scriptjudge.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using pakscope::i18n::SetLanguage;

namespace {

void deliverLanguageChange() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void addModelTexts(const QAbstractItemModel* model, QStringList& out) {
    if (!model) return;
    for (int c = 0; c < model->columnCount(); ++c)
        for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
            out << model->headerData(c, Qt::Horizontal, role).toString();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
                out << model->index(r, c).data(role).toString();
}

void addActionTexts(const QList<QAction*>& actions, QStringList& out) {
    for (const QAction* a : actions)
        if (!a->isSeparator()) out << a->text() << a->toolTip() << a->statusTip();
}

// Every text of a widget and of everything in it that a user can read.
void gather(QWidget* w, QStringList& out) {
    if (w->isWindow()) out << w->windowTitle();
    out << w->toolTip() << w->statusTip();
    addActionTexts(w->actions(), out);
    if (const auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
    if (const auto* l = qobject_cast<QLabel*>(w)) out << l->text();
    if (const auto* e = qobject_cast<QLineEdit*>(w)) out << e->placeholderText();
    if (const auto* e = qobject_cast<QPlainTextEdit*>(w)) out << e->placeholderText();
    if (const auto* m = qobject_cast<QMenu*>(w)) out << m->title();
    if (const auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
    if (const auto* t = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < t->count(); ++i)
            out << t->tabText(i) << t->tabToolTip(i);
    if (const auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    if (const auto* v = qobject_cast<QAbstractItemView*>(w)) addModelTexts(v->model(), out);
    // Windows among the children are walked as windows of their own.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) gather(child, out);
}

}  // namespace

class LanguageWalkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString& name, const std::vector<fixtures::Entry>& entries) {
        const QString path = m_dir.filePath(name);
        fixtures::writeFile(path.toStdString(), fixtures::makePackage(entries));
        return path;
    }

private slots:
    void cleanup() {
        QVERIFY(SetLanguage(QStringLiteral("zh")));
        deliverLanguageChange();
    }

    void everyWindowSpeaksTheChosenLanguage() {
        using Bytes = std::vector<std::uint8_t>;
        Bytes damaged = pakscope::GzipBytes(Bytes(3000, 'x'));
        damaged[damaged.size() - 8] ^= 0x55;  // the stored CRC-32
        Bytes picture(32 * 24 * 2);
        for (std::size_t i = 0; i < picture.size(); ++i)
            picture[i] = std::uint8_t(i * 7);
        const QString package = write(
            QStringLiteral("walk.mrp"),
            {{"notes.txt", Bytes{'h', 'i', '\n'}}, {"bad.gz", damaged}, {"logo.bmp", picture}});
        const QString other =
            write(QStringLiteral("other.mrp"), {{"notes.txt", Bytes{'h', 'o', '\n'}}});
        const QString loose = m_dir.filePath(QStringLiteral("loose.txt"));
        fixtures::writeFile(loose.toStdString(), Bytes{'l'});

        AppWindows windows({}, QStringLiteral("zh"), UserAnswers::Unattended);
        TXMRP& w = windows.XMRP;
        UserAnswers& answers = windows.answers();
        windows.show();
        w.LoadPackage(package);
        w.inspectEntry(2);  // the picture, in the panel and its own window
        w.MI_ShowWholePicture->trigger();
        w.inspectEntry(1);
        w.MI_Verify->trigger();
        answers.addFileName(other);
        w.MI_CompareWith->trigger();
        w.finishHealthRuns();
        QVERIFY(w.verifyWindow() && w.compareWindow());
        w.MI_FindInEntries->trigger();
        QVERIFY(w.findWindow());
        // A composition with an entry and a loose file; Button10 brings the header editor.
        windows.NewMRP.StartComposition();
        answers.addFileName(package);
        windows.NewMRP.OpenOneMRP();
        windows.NewMRP.Sel_all_B();
        windows.NewMRP.Add_to_new_mrp();
        answers.addFileName(loose);
        windows.NewMRP.Select_one_file();
        windows.HdrInfo.hide();
        QTest::mouseClick(windows.NewMRP.Button10, Qt::LeftButton);
        QVERIFY(windows.HdrInfo.isVisible());
        w.MI_Extractfiles->trigger();

        const ShownTextJudge judge;
        QVERIFY2(judge.ok(), "the script converter cannot be loaded");
        // The languages are named as their readers write them, in every language.
        QStringList languageNames;
        for (const QString& code : pakscope::i18n::Languages())
            languageNames << pakscope::i18n::LanguageName(code);
        for (const char* code : {"en", "zh_CN", "zh_TW", "zh"}) {
            const QString language = QLatin1String(code);
            QVERIFY(w.languageItem(language));
            w.languageItem(language)->trigger();
            deliverLanguageChange();
            QCOMPARE(pakscope::i18n::CurrentLanguage(), language);

            // An extraction in this language: the damaged entry is kept raw, with its reason.
            answers.clearTold();
            QDir(m_dir.path()).mkdir(language);
            windows.Extr.setCurrentFolder(m_dir.filePath(language));
            windows.Extr.use_marked_dir();
            QTest::mouseClick(windows.Extr.Button3, Qt::LeftButton);
            windows.Extr.go_Extracts();
            QVERIFY(!answers.toldTexts().isEmpty());

            QStringList texts = answers.toldTexts();
            for (QWidget* top : QApplication::topLevelWidgets())
                gather(top, texts);
            // Pictures of the windows to look at, when asked for.
            if (const QString shots = qEnvironmentVariable("PAKSCOPE_SCREENSHOT_DIR");
                !shots.isEmpty())
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && !top->objectName().isEmpty())
                        top->grab().save(
                            QStringLiteral("%1/%2-%3.png").arg(shots, top->objectName(), language));
            // In Chinese the menu bar's face writes both scripts, so "&Automatic works" stands
            // in the face of the Chinese titles beside it (where the machine has such a face).
            const QFontDatabase::WritingSystem script = language == QLatin1String("zh_TW")
                                                            ? QFontDatabase::TraditionalChinese
                                                            : QFontDatabase::SimplifiedChinese;
            const QStringList chineseFaces = QFontDatabase::families(script);
            const QString barFace = QFontInfo(w.MainMenu1->font()).family();
            if (language != QLatin1String("en") && !chineseFaces.isEmpty())
                QVERIFY2(chineseFaces.contains(barFace), qPrintable(barFace));
            if (language == QLatin1String("en")) {
                // The walk reaches what depends on the work done: a loose file's row and the
                // engine's reason in the extraction's message.
                QCOMPARE(texts.filter(QStringLiteral("loose.txt  -- path  ")).size(), 1);
                QVERIFY(texts.filter(QStringLiteral("(damaged gzip data (incorrect data check))"))
                            .size() >= 1);
                QCOMPARE(windows.NewMRP.Button10->text(), QStringLiteral("Edit header..."));
            }
            if (language == QLatin1String("zh")) {
                // The designed texts, both scripts as written, with the engine's reason in
                // Chinese words inside.
                const QStringList failed = texts.filter(QStringLiteral("解壓縮失敗 ("));
                QVERIFY(!failed.isEmpty());
                QVERIFY2(failed.filter(QStringLiteral("gzip data")).isEmpty(),
                         qPrintable(failed.join(u'\n')));
                continue;
            }
            QStringList faults;
            for (const QString& text : texts) {
                if (text.isEmpty() || languageNames.contains(text)) continue;
                if (const QString fault = judge.fault(language, text); !fault.isEmpty())
                    faults << fault;
            }
            faults.removeDuplicates();
            QVERIFY2(faults.isEmpty(),
                     qPrintable(language + QStringLiteral(":\n") + faults.join(u'\n')));
        }
    }

    // Qt's own buttons speak the window's language; the designed Chinese takes Qt's
    // Simplified texts.
    void messageBoxButtonsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("zh") << "zh" << true;
        QTest::newRow("zh_CN") << "zh_CN" << true;
        QTest::newRow("zh_TW") << "zh_TW" << true;
        QTest::newRow("en") << "en" << false;
    }
    void messageBoxButtonsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, chinese);
        QVERIFY(SetLanguage(language));
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            const QString text = box.button(button)->text();
            QVERIFY2(ShownTextJudge::hasChinese(text) == chinese, qPrintable(text));
        }
        const ShownTextJudge judge;
        if (language != QLatin1String("zh"))
            QVERIFY(judge.fault(language, box.button(QMessageBox::Yes)->text()).isEmpty());
    }
};

QTEST_MAIN(LanguageWalkTest)
#include "test_languagewalk.moc"
