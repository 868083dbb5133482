// Taking edits back in the main window: each kind of edit is one step of Undo / Redo, the
// title and the rows' marks follow the state last saved, and a save cancelled leaves the file
// as it was.

#include "app/entrygrid.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"
#include "viewer/image.h"
#include "viewer/ui/picturepanel.h"
#include "windowfolder.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;

// Drives a real main window through edits, Undo, Redo and saves, and checks what a user would see
// and the bytes left on disk. Each test writes its own package into the shared temporary folder,
// opens it with prepared answers in place of dialogs, and triggers the menu actions. The state is
// flattened by shown() into a list of strings, so a whole window can be compared before and after
// a step. An answer has to be queued before the action that asks for it.
class UndoWindowTest : public QObject, public WindowFolder {
    Q_OBJECT

    // Plain, gzip, a picture of 16 pixels, plain.
    static Bytes pixels() {
        // Two bytes a pixel: the values run 1, 8, 15 up to 31 * 7 + 1 = 218, so none wraps and no
        // two are equal.
        Bytes p(32);
        for (std::size_t k = 0; k < p.size(); ++k)
            p[k] = std::uint8_t(k * 7 + 1);
        return p;
    }
    // The tests address these entries by row, 0 to 3, so their order matters. The folder is shared
    // by all tests, hence a name of its own for each package.
    QString fourPackage(const QString& name) {
        return writeFile(
            name, fixtures::makePackage({{"a.txt", text("first entry"), 1},
                                         {"b.dat", pakscope::GzipBytes(text("second, packed")), 2},
                                         {"p.bmp", pixels(), 3},
                                         {"c.txt", text("third"), 4}}));
    }
    static void open(TXMRP& w, const QString& package) {
        // The answers go in before the load, so they are already in place for anything the load
        // may ask.
        w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
        w.LoadPackage(package);
    }
    static void selectRow(TXMRP& w, int row) {
        w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(row, 1));
    }
    static QString cell(const TXMRP& w, int row, int column) {
        return w.StrGrid1->model()->index(row, column).data().toString();
    }
    static QString note(const TXMRP& w) { return w.StatusPanels[TXMRP::kNotePanel]->text(); }
    // What the grid and the title show: every row's number, name and length, and the "*".
    static QStringList shown(const TXMRP& w) {
        // The title's mark is always the first item, which lets tests read it with
        // shown(w).first(). Column 2 is left out of the rows; the test of the saved state checks
        // it by itself.
        QStringList out{w.windowTitle().startsWith(QLatin1Char('*')) ? QStringLiteral("*")
                                                                     : QStringLiteral("-")};
        for (int r = 0; r < w.StrGrid1->model()->rowCount(); ++r)
            out << cell(w, r, 0) + QLatin1Char('|') + cell(w, r, 1) + QLatin1Char('|') +
                       cell(w, r, 3);
        return out;
    }

private slots:
    // QtTest runs this first and skips the other tests if it fails, as without the folder no
    // package could be written.
    void initTestCase() { QVERIFY(isValid()); }

    void itemsStandFirstInTheEditMenuWithTheirKeys() {
        TXMRP w;
        open(w, fourPackage("menu.mrp"));
        QCOMPARE(w.MI_Edit->actions().at(0), w.MI_Undo);
        QCOMPARE(w.MI_Edit->actions().at(1), w.MI_Redo);
        // The same action objects stand in both menus, so one text and one enabled state serve the
        // two.
        QCOMPARE(w.GridMenu->actions(), w.MI_Edit->actions());
        QVERIFY(w.MI_Undo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
        QVERIFY(w.MI_Redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QVERIFY(w.MI_Redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
        // With nothing to take back the item is the bare word; otherwise the step's name follows
        // it after a space.
        QCOMPARE(w.MI_Undo->text(), QStringLiteral("撤销"));
        QVERIFY(!w.MI_Undo->isEnabled() && !w.MI_Redo->isEnabled());
        // The keys reach the item from the grid.
        selectRow(w, 0);
        w.answers().addText(QStringLiteral("z.txt"));
        w.MI_Rename->trigger();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.StrGrid1->setFocus();
        QTest::keyClick(w.StrGrid1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("a.txt"));
        QTest::keyClick(w.StrGrid1, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("z.txt"));
        // The redo has put the rename back, so the window ends with an unsaved change; this answer
        // is ready for a question about it.
        w.answers().addButton(QMessageBox::Discard);
    }

    void eachEditIsOneStep_data() {
        // The kind selects the branch in the test and names the package file. The step is the text
        // expected after the Undo word: one file is given by name, several by their count.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        QTest::newRow("replace") << "replace"
                                 << "替换 b.dat";
        QTest::newRow("picture") << "picture"
                                 << "替换图片 p.bmp";
        QTest::newRow("rename") << "rename"
                                << "重命名 c.txt";
        QTest::newRow("delete two") << "delete"
                                    << "删除 2 个文件";
        QTest::newRow("add two") << "add"
                                 << "添加 2 个文件";
    }
    void eachEditIsOneStep() {
        QFETCH(QString, kind);
        QFETCH(QString, step);
        const QString package = fourPackage(kind + ".mrp");
        // Read before the window touches the file, for the byte comparison at the end.
        const Bytes original = read(package);
        TXMRP w;
        open(w, package);
        const QStringList before = shown(w);
        if (kind == "replace") {
            selectRow(w, 1);
            w.answers().addFileNames({writeFile("new-b.txt", text("new content"))});
            w.MI_ReplaceWithFile->trigger();
        } else if (kind == "picture") {
            selectRow(w, 2);
            w.inspectEntry(2);
            // Taken 4 pixels wide, the 32 bytes give a 4 by 4 picture. One pixel is then turned
            // green so that the new picture differs from the entry.
            QImage image = pakscope::viewer::PixelsToImage(pixels(), 4);
            image.setPixelColor(1, 1, QColor(0, 255, 0));
            QVERIFY(image.save(path("pic.png")));
            w.answers().addFileNames({path("pic.png")});
            w.MI_ReplacePicture->trigger();
        } else if (kind == "rename") {
            selectRow(w, 3);
            w.answers().addText(QStringLiteral("c-renamed.txt"));
            w.MI_Rename->trigger();
        } else if (kind == "delete") {
            // Select without Clear adds to the selection, so rows 0 and 3 end up selected
            // together. They are not neighbours, so Undo has to put each back in its own place.
            w.StrGrid1->selectionModel()->select(w.StrGrid1->model()->index(0, 1),
                                                 QItemSelectionModel::Select |
                                                     QItemSelectionModel::Rows);
            w.StrGrid1->selectionModel()->select(w.StrGrid1->model()->index(3, 1),
                                                 QItemSelectionModel::Select |
                                                     QItemSelectionModel::Rows);
            w.MI_Delete->trigger();
        } else {
            w.answers().addFileNames(
                {writeFile("x1.txt", text("one")), writeFile("x2.txt", text("two"))});
            w.MI_AddFiles->trigger();
        }
        QVERIFY(w.answers().told().empty());
        const QStringList after = shown(w);
        QVERIFY(after != before);
        QCOMPARE(w.MI_Undo->text(), QStringLiteral("撤销 ") + step);

        w.MI_Undo->trigger();
        QCOMPARE(shown(w), before);
        QCOMPARE(note(w), QStringLiteral("已撤销: ") + step);
        QCOMPARE(w.MI_Redo->text(), QStringLiteral("重做 ") + step);
        // Nothing is left to undo after one Undo, which shows that even two files deleted or added
        // made a single step.
        QVERIFY(!w.MI_Undo->isEnabled());
        // The step's row is the one shown again, under its old name and with its old bytes.
        if (kind == "rename") {
            QCOMPARE(w.Label1->text(), QStringLiteral("檔名: c.txt"));
            QCOMPARE(w.StrGrid1->currentRow(), std::optional<std::size_t>(3));
        }
        if (kind == "delete") QCOMPARE(w.StrGrid1->currentRow(), std::optional<std::size_t>(0));
        // The entry is stored as gzip, yet the dump starts with the unpacked text, so Undo brought
        // back the old bytes and showed them again.
        if (kind == "replace")
            QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("73 65 63 6F")));  // "seco"

        w.MI_Redo->trigger();
        QCOMPARE(shown(w), after);
        QCOMPARE(note(w), QStringLiteral("已重做: ") + step);
        w.MI_Undo->trigger();
        // Taken back, the package saves as it was, byte for byte.
        QVERIFY(w.MI_SaveClick());
        QCOMPARE(read(package), original);
    }

    // The steps are rename row 0, replace row 1, save, rename row 3. Undo then walks back over the
    // save point and Redo forward again, with the title and marks checked at each stop.
    void titleAndMarksFollowTheStateSaved() {
        const QString package = fourPackage("clean.mrp");
        const Bytes original = read(package);
        TXMRP w;
        open(w, package);
        selectRow(w, 0);
        w.answers().addText(QStringLiteral("a2.txt"));
        w.MI_Rename->trigger();
        selectRow(w, 1);
        w.answers().addFileNames({writeFile("b2.txt", text("b two"))});
        w.MI_ReplaceWithFile->trigger();
        QVERIFY(w.MI_SaveClick());
        const Bytes saved = read(package);
        QCOMPARE(shown(w).first(), QStringLiteral("-"));
        QCOMPARE(cell(w, 0, 0), QStringLiteral("1"));
        QVERIFY(w.MI_Undo->isEnabled());  // the steps stay through the save

        selectRow(w, 3);
        w.answers().addText(QStringLiteral("c2.txt"));
        w.MI_Rename->trigger();
        QCOMPARE(shown(w).first(), QStringLiteral("*"));
        w.MI_Undo->trigger();  // back at the state saved
        QCOMPARE(shown(w).first(), QStringLiteral("-"));
        QCOMPARE(cell(w, 3, 0), QStringLiteral("4"));

        // Past the save: the replacement taken back is a change against the file saved; its
        // old bytes come from the file as it was first opened.
        w.MI_Undo->trigger();
        QCOMPARE(shown(w).first(), QStringLiteral("*"));
        // Marks are kept row by row against the file saved: row 1 differs from it, while row 0
        // does not, as its rename was saved.
        QCOMPARE(cell(w, 1, 0), QStringLiteral("2 *"));
        // Column 2 has no figure while the row's bytes are not those in the saved file; the redo
        // below brings the "$" figure back.
        QCOMPARE(cell(w, 1, 2), QStringLiteral("?"));
        QCOMPARE(cell(w, 0, 0), QStringLiteral("1"));
        w.MI_Redo->trigger();
        QCOMPARE(shown(w).first(), QStringLiteral("-"));
        QCOMPARE(cell(w, 1, 0), QStringLiteral("2"));
        QVERIFY(cell(w, 1, 2).startsWith(QLatin1Char('$')));
        // Two steps back undo the replacement and the first rename, which is the package as first
        // opened. Saving it must give the original bytes, although the file on disk has been
        // overwritten since.
        w.MI_Undo->trigger();
        w.MI_Undo->trigger();
        QCOMPARE(cell(w, 0, 0), QStringLiteral("1 *"));
        QVERIFY(w.MI_SaveClick());
        QCOMPARE(read(package), original);
        // The steps also outlive this second save, and redoing both must give the first save's
        // bytes again.
        w.MI_Redo->trigger();
        w.MI_Redo->trigger();
        QVERIFY(w.MI_SaveClick());
        QCOMPARE(read(package), saved);

        // Another package opened: nothing to take back.
        w.LoadPackage(fourPackage("other.mrp"));
        QVERIFY(!w.MI_Undo->isEnabled() && !w.MI_Redo->isEnabled());
        QCOMPARE(w.MI_Undo->text(), QStringLiteral("撤销"));
    }

    void cancelledSaveLeavesTheFileAsItWas() {
        // A large file to compress: the save is still at work when Cancel is pressed at the
        // first frame.
        const QString package = fourPackage("cancel.mrp");
        const Bytes original = read(package);
        Bytes big(8 << 20);
        std::uint32_t x = 12345;
        for (auto& b : big) {
            // The arithmetic wraps modulo 2^32, so the bytes are the same on every run: the first
            // x is 3554416254, whose top byte is 211. The top byte is used because the low bits of
            // such a generator repeat after short periods, which would compress well.
            x = x * 1103515245u + 12345u;
            b = std::uint8_t(x >> 24);
        }
        TXMRP w;
        open(w, package);
        w.answers().addFileNames({writeFile("big.bin", big)});
        w.MI_AddFiles->trigger();
        int frames = 0;
        w.setProgressHook([&](QProgressDialog& dialog) {
            if (frames++ == 0) dialog.cancel();
        });
        QVERIFY(!w.MI_SaveClick());
        // Shows that the hook ran, so the failed save can be put down to the cancel.
        QVERIFY(frames >= 1);
        QCOMPARE(read(package), original);
        QCOMPARE(note(w), QStringLiteral("已取消保存, cancel.mrp 没有改变"));
        QCOMPARE(shown(w).first(), QStringLiteral("*"));
        // Hidden files are listed too, since QDir leaves them out by default and a leftover could
        // have a name starting with a dot. The pattern keeps other tests' files out.
        QCOMPARE(QDir(folder()).entryList({QStringLiteral("*cancel*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("cancel.mrp")});
        // The hook holds a reference to frames, which is destroyed before w, so it is removed
        // before the window is used further.
        w.setProgressHook({});
        QVERIFY(w.MI_SaveClick());
        // The added file is the fifth row: the cancelled save lost nothing of the edit, and the
        // second save goes through.
        QCOMPARE(cell(w, 4, 1), QStringLiteral("big.bin"));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(UndoWindowTest)
#include "test_undowindow.moc"
