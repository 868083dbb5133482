// The extraction dialog beside the main window.

#include "app/appwindows.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using fixtures::Bytes;

class ExtrDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QTemporaryDir m_out;

    QString writePackage(const QString& name, const std::vector<fixtures::Entry>& entries) {
        fixtures::writeFile(m_dir.filePath(name).toStdString(), fixtures::makePackage(entries));
        return m_dir.filePath(name);
    }
    static Bytes gzipOf(const Bytes& plain) { return pakscope::GzipBytes(plain); }
    // The last message told, empty when none was.
    static UserAnswers::Told lastTold(const UserAnswers& answers) {
        return answers.told().empty() ? UserAnswers::Told{} : answers.told().back();
    }

private slots:
    void extractsTickedEntries() {
        // The dialog wired to the main window as the program does it, answered by the program's
        // one UserAnswers.
        AppWindows app({}, {}, UserAnswers::Unattended);
        TXMRP& main = app.XMRP;
        TExtr& dialog = app.Extr;
        const UserAnswers& answers = app.answers();
        main.LoadPackage(writePackage(
            "p.mrp", {{"pic.bmp", gzipOf(Bytes(64, 7))}, {"raw.txt", {'r'}}, {"../evil", {1}}}));

        main.MI_Extractfiles->trigger();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.ChkLstBox->count(), 3);
        QCOMPARE(dialog.ChkLstBox->item(0)->text(), QStringLiteral("pic.bmp"));
        // The frame stands at 40, 8; the client area is 468 x 527; the lists have 19-pixel rows.
        QCOMPARE(dialog.pos(), QPoint(40, 8));
        QCOMPARE(dialog.size(), QSize(468, 527));
        QCOMPARE(dialog.ChkLstBox->visualItemRect(dialog.ChkLstBox->item(0)).height(), 19);
        QCOMPARE(dialog.ChkLstBox->visualItemRect(dialog.ChkLstBox->item(1)).top(),
                 dialog.ChkLstBox->visualItemRect(dialog.ChkLstBox->item(0)).top() + 19);
        QCOMPARE(dialog.DirectoryListBox1->sizeHintForRow(0), 19);
        // The file list fills from the disk later: its rows are asked of its delegate.
        QCOMPARE(dialog.FileListBox1->itemDelegate()
                     ->sizeHint(QStyleOptionViewItem(), QModelIndex())
                     .height(),
                 19);
        const QString shots = qEnvironmentVariable("PAKSCOPE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) dialog.grab().save(shots + "/extr.png");
        QCOMPARE(dialog.ChkLstBox->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(dialog.CheckBox1->isChecked());

        dialog.setCurrentFolder(m_out.path());
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("解出檔案到 ") + m_out.path() + "/");

        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(lastTold(answers).caption, QStringLiteral("完成"));
        QCOMPARE(lastTold(answers).text, QStringLiteral("解出檔案\n寫出 2 個檔案到 ") +
                                             m_out.path() +
                                             QStringLiteral("/\n\n../evil: 略過: 不是單純的檔名"));
        QCOMPARE(fixtures::readFile(m_out.filePath("pic.bmp").toStdString()), Bytes(64, 7));
        QCOMPARE(fixtures::readFile(m_out.filePath("raw.txt").toStdString()), Bytes{'r'});
        QCOMPARE(
            QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"pic.bmp", "raw.txt"}));

        // Reopened: rows unchecked again; nothing ticked writes nothing, says so and keeps the
        // dialog up for the ticks.
        dialog.ShowExtractDialog();
        QCOMPARE(dialog.ChkLstBox->item(1)->checkState(), Qt::Unchecked);
        dialog.use_marked_dir();
        dialog.go_Extracts();
        QCOMPARE(lastTold(answers).caption, QStringLiteral("解出檔案"));
        QCOMPARE(lastTold(answers).text, QStringLiteral("沒有勾選任何檔案"));
        QVERIFY(dialog.isVisible());

        // A package opened while the dialog is up replaces its rows.
        dialog.ShowExtractDialog();
        main.LoadPackage(writePackage("q.mrp", {{"only", {5}}}));
        QCOMPARE(dialog.ChkLstBox->count(), 1);
        dialog.CheckBox1->setChecked(false);
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        QTest::mouseClick(dialog.Button4, Qt::LeftButton);
        QCOMPARE(dialog.ChkLstBox->item(0)->checkState(), Qt::Unchecked);
    }

    void extractsThePackageAsOpenedWhenAnotherTakesItsName() {
        // Another package renamed over the open one's name: the dialog writes the entries it
        // lists, from the file the main window opened.
        AppWindows app({}, {}, UserAnswers::Unattended);
        const UserAnswers& answers = app.answers();
        const QString path = writePackage("taken.mrp", {{"one.txt", {'o', 'l', 'd'}}});
        app.XMRP.LoadPackage(path);
        std::filesystem::rename(
            writePackage("other.mrp", {{"one.txt", Bytes(100, 'n')}}).toStdString(),
            path.toStdString());
        QTemporaryDir out;
        app.XMRP.MI_Extractfiles->trigger();
        app.Extr.setCurrentFolder(out.path());
        app.Extr.use_marked_dir();
        QTest::mouseClick(app.Extr.Button3, Qt::LeftButton);
        app.Extr.go_Extracts();
        QVERIFY(lastTold(answers).text.contains(QStringLiteral("寫出 1 個檔案")));
        QCOMPARE(fixtures::readFile(QDir(out.path()).filePath("one.txt").toStdString()),
                 (Bytes{'o', 'l', 'd'}));
    }

    void cancelStopsAHugeEntryAndRemovesItsPartialFile() {
        // A 4 GiB entry: the progress box moves by its bytes while it inflates; "取消" stops
        // it and nothing of it stays in the folder.
        TXMRP main;
        TExtr dialog(&main);
        const Bytes member = gzipOf(Bytes(std::size_t(64) << 20, 0));
        main.LoadPackage(
            writePackage("bomb.mrp", {{"small", gzipOf(Bytes(10, 3))},
                                      {"bomb", fixtures::repeatedMember(member, 64)}}));
        dialog.setPackage(&main.package(), main.currentPackagePath());
        auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        dialog.setAnswers(answers);
        QTemporaryDir out;
        dialog.ShowExtractDialog();
        dialog.setCurrentFolder(out.path());
        dialog.use_marked_dir();
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);

        // Runs inside the extraction's event loop: once the small entry is in place (the two
        // entries inflate on their own workers, so the bar can move into the bomb's bytes
        // first) and the bar has moved into the bomb's bytes, the progress box is looked at and
        // cancelled.
        int progressAtCancel = -1;
        const QString small = QDir(out.path()).filePath(QStringLiteral("small"));
        std::function<void()> watch = [&] {
            auto* progress = dialog.findChild<QProgressDialog*>(QStringLiteral("ExtractProgress"));
            if (progress && progress->value() > 0 && QFileInfo::exists(small)) {
                progressAtCancel = progress->value();
                const QString shots = qEnvironmentVariable("PAKSCOPE_SCREENSHOT_DIR");
                if (!shots.isEmpty()) progress->grab().save(shots + "/extr-progress.png");
                progress->cancel();
                return;
            }
            QTimer::singleShot(0, &dialog, watch);
        };
        QTimer::singleShot(0, &dialog, watch);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);

        QVERIFY2(progressAtCancel > 0, "the bar did not move while the entry inflated");
        QVERIFY2(progressAtCancel < 1000, "the bar was full before the entry ended");
        QCOMPARE(lastTold(*answers).text,
                 QStringLiteral("解出檔案\n寫出 1 個檔案到 ") + out.path() +
                     QStringLiteral("/\n\n處理 2 個檔案中的 1 個之後, 停止"));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"small"}));
    }
};

QTEST_MAIN(ExtrDialogTest)
#include "test_extrdialog.moc"
