// The main window follows the package it opened: read again when the file changes on disk
// and nothing is unsaved, a question when something is, a note when the file goes; and the
// builder asks before it replaces a package open with unsaved changes.

#include "app/appwindows.h"
#include "app/diskwatch.h"
#include "app/entrygrid.h"
#include "app/xmrp.h"
#include "builder/ui/newmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "hexdump/ui/hexmemo.h"
#include "windowfolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;

// Drives the main window through changes made to its package file on disk while it is open. Each
// test writes small packages, opens one with queued answers standing in for the user, then
// replaces, overwrites or removes the file and mostly calls diskWatch().check() itself, so that
// the outcome does not hang on timing. An answer has to be queued before the action that asks for
// it. Outcomes are read from the names in the grid, the dump, the title, the status note and the
// bytes on disk.
class FollowFileTest : public QObject, public WindowFolder {
    Q_OBJECT

    static std::vector<Entry> firstEntries() {
        return {{"a.txt", text("first a"), 1},
                {"b.txt", text("first b"), 2},
                {"c.dat", text("first c"), 3}};
    }
    // Differs from firstEntries() in count, 4 against 3, so the number of rows alone tells which
    // package is loaded. a.txt and b.txt are in both with other contents, and a.txt changes place,
    // so a row found by number can be told from one found by name.
    static std::vector<Entry> secondEntries() {
        return {{"d.txt", text("second d"), 4},
                {"b.txt", text("SECOND B"), 5},
                {"a.txt", text("second a"), 6},
                {"e.dat", text("second e"), 7}};
    }
    // The package's new bytes, renamed over its name (as a save does) or written into the
    // file itself.
    void rewrite(const QString& package, const Bytes& bytes, bool atomically) {
        if (!atomically) return fixtures::writeFile(fsPath(package), bytes);
        // The new bytes go first into a file made by the same helper as the package, then take its
        // name in one step; the package is never seen half written.
        std::filesystem::rename(fsPath(writeFile(QStringLiteral("next.tmp"), bytes)),
                                fsPath(package));
    }
    // The answers are set before the package loads, so that loading already runs with them. The
    // window shares them with the caller, who can queue more later through the returned pointer.
    static std::shared_ptr<UserAnswers> open(TXMRP& w, const QString& package) {
        auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        w.setAnswers(answers);
        w.LoadPackage(package);
        return answers;
    }
    // The row counts lines as shown, after filter and sort, and must exist: currentRow() is
    // dereferenced without a check.
    static void selectRow(TXMRP& w, int row) {
        w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(row, 1));
        w.inspectEntry(*w.StrGrid1->currentRow());
    }
    static QStringList names(const TXMRP& w) {
        QStringList out;
        for (int r = 0; r < w.StrGrid1->model()->rowCount(); ++r)
            out << w.StrGrid1->model()->index(r, 1).data().toString();
        return out;
    }
    // The package opened, one row renamed (a change not saved), then the file renamed over.
    std::shared_ptr<UserAnswers> renameThenRewrite(TXMRP& w, const QString& package, int row,
                                                   const char* name, const Bytes& next) {
        // The rename comes before the rewrite, so the window already holds an unsaved change when
        // the file differs. The disk check is left to the caller, who must first queue the button
        // for its question.
        auto answers = open(w, package);
        selectRow(w, row);
        answers->addText(QString::fromUtf8(name));
        w.MI_Rename->trigger();
        rewrite(package, next, true);
        return answers;
    }
    static QString note(const TXMRP& w) { return w.StatusPanels[TXMRP::kNotePanel]->text(); }

private slots:
    void initTestCase() { QVERIFY(isValid()); }

    // One run puts a new file under the name, the other changes the contents of the same file;
    // both must end in the same reload.
    void reloadsKeepingFilterSortAndEntry_data() {
        QTest::addColumn<bool>("atomically");
        QTest::newRow("renamed over") << true;
        QTest::newRow("written in place") << false;
    }
    void reloadsKeepingFilterSortAndEntry() {
        QFETCH(bool, atomically);
        // Each run gets a file name of its own, so the second does not start from what the first
        // left behind.
        const QString package = writeFile(atomically ? "atomic.mrp" : "inplace.mrp",
                                          fixtures::makePackage(firstEntries()));
        TXMRP w;
        const auto answers = open(w, package);
        w.FilterEdit->setText(QStringLiteral(".txt"));
        w.StrGrid1->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(names(w), QStringList({"b.txt", "a.txt"}));
        selectRow(w, 0);                                                        // b.txt
        QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("66 69 72 73")));  // "firs"

        rewrite(package, fixtures::makePackage(secondEntries()), atomically);
        // The change already shows in state() before check() runs; check() then acts on it.
        QCOMPARE(w.diskWatch().state(), DiskWatch::State::Changed);
        w.diskWatch().check();
        QVERIFY(answers->told().empty());
        QCOMPARE(w.FilterEdit->text(), QStringLiteral(".txt"));
        // Of the four new entries the filter still hides e.dat, and the descending sort puts d.txt
        // first. That moves b.txt from row 0 to row 1, so a selection kept by row number would
        // have landed on d.txt.
        QCOMPARE(names(w), QStringList({"d.txt", "b.txt", "a.txt"}));
        QCOMPARE(w.StrGrid1->currentRow(), std::optional<std::size_t>(1));  // b.txt, by name
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: b.txt"));
        QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("53 45 43 4F")));  // "SECO"
        QCOMPARE(
            note(w),
            QStringLiteral("%1 在磁盘上已更改, 已重新载入").arg(QFileInfo(package).fileName()));
        // The file just read is now the one compared against, so the same change is not reported
        // again.
        QCOMPARE(w.diskWatch().state(), DiskWatch::State::AsOpened);
        QVERIFY(!w.windowTitle().startsWith(QLatin1Char('*')));
    }

    void theWatcherSeesAFileRenamedOverTheName() {
        const QString package = writeFile("watched.mrp", fixtures::makePackage(firstEntries()));
        TXMRP w;
        open(w, package);
        rewrite(package, fixtures::makePackage(secondEntries()), true);
        // check() is not called here: the wait runs the event loop until the watcher has brought
        // in the 4 new entries, for at most 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(names(w).size(), 4, 20000);
        // The file written in place after it, too.
        rewrite(package, fixtures::makePackage(firstEntries()), false);
        // A watch tied to the file that was replaced would miss this second write; going back to 3
        // rows shows that it was seen.
        QTRY_COMPARE_WITH_TIMEOUT(names(w).size(), 3, 20000);
    }

    void noReloadUnderADialog() {
        // A dialog's answer is for the rows it was opened over: the reload waits for it.
        const QString package = writeFile("dialog.mrp", fixtures::makePackage(firstEntries()));
        TXMRP w;
        open(w, package);
        rewrite(package, fixtures::makePackage(secondEntries()), true);
        // Shown with show() and not exec(), so the test goes on while the dialog is the active
        // modal widget.
        QDialog dialog(&w);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QApplication::activeModalWidget());
        w.diskWatch().check();
        QCOMPARE(names(w).size(), 3);
        dialog.close();
        // The change put off under the dialog is not lost: the next check after closing it loads
        // the 4 entries.
        w.diskWatch().check();
        QCOMPARE(names(w).size(), 4);
    }

    void unsavedChangesAreKeptOrDroppedAsAnswered() {
        const QString package = writeFile("ask.mrp", fixtures::makePackage(firstEntries()));
        const Bytes second = fixtures::makePackage(secondEntries());
        {
            // Keep: the plan reads the file as it was opened; the change is not asked again;
            // Save asks before it writes over the new file.
            TXMRP w;
            const auto answers = renameThenRewrite(w, package, 2, "c2.dat", second);
            answers->addButton(QMessageBox::Cancel);  // "保留我的修改"
            w.diskWatch().check();
            QCOMPARE(names(w), QStringList({"a.txt", "b.txt", "c2.dat"}));
            QVERIFY(w.windowTitle().startsWith(QLatin1Char('*')));
            QCOMPARE(note(w), QStringLiteral("已保留你的修改; ask.mrp 在磁盘上已更改"));
            // The file on disk now holds "second a" under a.txt, so reading "firs" proves that the
            // contents come from the package as opened.
            selectRow(w, 0);
            QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("66 69 72 73")));  // "firs"
            answers->addButton(QMessageBox::Discard);  // would reload if asked again
            w.diskWatch().check();
            QCOMPARE(names(w), QStringList({"a.txt", "b.txt", "c2.dat"}));

            // Save: the question takes the Discard queued above: nothing is written.
            QVERIFY(!w.MI_SaveClick());
            QCOMPARE(read(package), second);
            // The Discard is used up by the refused save, so the next question needs an answer of
            // its own.
            answers->addButton(QMessageBox::Save);
            QVERIFY(w.MI_SaveClick());
            // The saved file must be the first package with only row 2 renamed, from c.dat to
            // c2.dat, and nothing of the second package mixed in.
            std::vector<Entry> expected = firstEntries();
            expected[2].name = "c2.dat";
            QCOMPARE(read(package), fixtures::makePackage(expected));
            QVERIFY(answers->told().empty());
        }
        {
            // Reload: the changes go, and with them the steps.
            fixtures::writeFile(fsPath(package), fixtures::makePackage(firstEntries()));
            TXMRP w;
            const auto answers = renameThenRewrite(w, package, 0, "a2.txt", second);
            answers->addButton(QMessageBox::Discard);  // "重新载入"
            w.diskWatch().check();
            QCOMPARE(names(w), QStringList({"d.txt", "b.txt", "a.txt", "e.dat"}));
            QVERIFY(!w.windowTitle().startsWith(QLatin1Char('*')));
            QVERIFY(!w.MI_Undo->isEnabled());
        }
    }

    void aRemovedFileIsToldAndCanBeSavedElsewhere() {
        const QString package = writeFile("gone.mrp", fixtures::makePackage(firstEntries()));
        TXMRP w;
        const auto answers = open(w, package);
        selectRow(w, 1);
        w.answers().addText(QStringLiteral("b2.txt"));
        w.MI_Rename->trigger();
        // Removed while the window has it open and with a rename unsaved: the rows must stay, and
        // the checks below still read contents.
        std::filesystem::remove(fsPath(package));
        w.diskWatch().check();
        QVERIFY(note(w).startsWith(QStringLiteral("gone.mrp 已从磁盘上删除")));
        QCOMPARE(names(w), QStringList({"a.txt", "b2.txt", "c.dat"}));
        selectRow(w, 0);
        QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("66 69 72 73")));
        answers->addFileName(path("kept.mrp"));
        // Saving needs the bytes of all three entries although their file is gone; the result must
        // equal a package built afresh with b2.txt in second place.
        QVERIFY(w.MI_SaveAsClick());
        std::vector<Entry> expected = firstEntries();
        expected[1].name = "b2.txt";
        QCOMPARE(read(path("kept.mrp")), fixtures::makePackage(expected));
        QCOMPARE(w.currentPackagePath(), path("kept.mrp"));
        QVERIFY(answers->told().empty());
    }

    void theBuilderAsksOnlyWhenTheTargetHoldsUnsavedChanges() {
        const QString target = writeFile("Target.MRP", fixtures::makePackage(firstEntries()));
        const QString loose = writeFile("loose.txt", text("loose"));
        // Main window and builder live in one application object here, so the builder can learn
        // that its target is open with unsaved changes.
        AppWindows app({}, {}, UserAnswers::Unattended);
        app.XMRP.LoadPackage(target);
        TNewMRP& b = app.NewMRP;
        b.setTargetPath(fsPath(target));
        // The builder takes its file name from the main window's answers, so one has to be queued
        // for each run.
        const auto pack = [&] {
            app.XMRP.answers().addFileName(loose);
            b.Select_one_file();
            b.go_packing_all();
        };
        // Nothing unsaved: replaced without a question (the window then reads it again).
        pack();
        QVERIFY(read(target) != fixtures::makePackage(firstEntries()));
        // Brings the main window up to the package just built, so the rename below is made on its
        // entries; the bytes read next are the measure for the refused run.
        app.XMRP.diskWatch().check();
        const Bytes built = read(target);

        app.XMRP.answers().addText(QStringLiteral("renamed"));
        app.XMRP.StrGrid1->setCurrentIndex(app.XMRP.StrGrid1->model()->index(0, 1));
        app.XMRP.MI_Rename->trigger();
        app.XMRP.answers().addButton(QMessageBox::No);
        pack();
        QCOMPARE(read(target), built);
        QCOMPARE(b.Label3->text(), QStringLiteral("已取消打包, %1 沒有改變").arg(target));
        app.XMRP.answers().addButton(QMessageBox::Yes);
        pack();
        QVERIFY(read(target) != built);
        // The rename is still unsaved and the target has changed once more, so a question from the
        // main window would find this answer waiting.
        app.XMRP.answers().addButton(QMessageBox::Discard);
    }
};

QTEST_MAIN(FollowFileTest)
#include "test_followfile.moc"
