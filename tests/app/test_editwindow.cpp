// Editing the open package in the main window: changes held as a plan, shown in the grid and
// the title, written by Save / Save as, and the question about unsaved changes.

#include "app/entrygrid.h"
#include "app/entrymodel.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"
#include "viewer/image.h"
#include "viewer/ui/picturepanel.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;

class EditWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    static std::filesystem::path fsPath(const QString& p) { return p.toStdString(); }

    QString writeFile(const QString& name, const Bytes& bytes) {
        fixtures::writeFile(fsPath(path(name)), bytes);
        return path(name);
    }
    static Bytes gz(const std::string& s) { return pakscope::GzipBytes(text(s)); }
    static Bytes read(const QString& p) { return fixtures::readFile(fsPath(p)); }

    // Three entries: plain, gzip, plain.
    static std::vector<Entry> threeEntries() {
        return {{"a.txt", text("first entry"), 1},
                {"b.dat", gz("second entry, compressed"), 2},
                {"c.txt", text("third"), 3}};
    }
    QString threePackage(const QString& name) {
        return writeFile(name, fixtures::makePackage(threeEntries()));
    }

    // Opens a package in a window whose dialogs take `answers` and whose problems are kept
    // there instead of shown in a box.
    static void open(TXMRP& w, const QString& package,
                     const std::shared_ptr<UserAnswers>& answers) {
        w.setAnswers(answers);
        w.LoadPackage(package);
    }
    static std::shared_ptr<UserAnswers> unattended() {
        return std::make_shared<UserAnswers>(UserAnswers::Unattended);
    }
    static void selectRow(TXMRP& w, int row) {
        w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(row, 1));
    }
    static QString cell(const TXMRP& w, int row, int column) {
        return w.StrGrid1->model()->index(row, column).data().toString();
    }
    static QString note(const TXMRP& w) { return w.StatusPanels[TXMRP::kNotePanel]->text(); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void menusHoldTheEditItems() {
        TXMRP w;
        const auto answers = unattended();
        open(w,
             writeFile("menus.mrp",
                       fixtures::makePackage({{"p.bmp", Bytes(8)}, {"t.txt", text("x")}})),
             answers);
        QCOMPARE(w.MI_Edit->title(), QStringLiteral("编辑"));
        QCOMPARE(w.menuBar()->actions().at(1), w.MI_Edit->menuAction());
        QCOMPARE(w.GridMenu->actions(), w.MI_Edit->actions());
        // Save and Save as... follow the open items.
        QCOMPARE(w.MI_File->actions().at(1), w.MI_OpenRecent->menuAction());
        QCOMPARE(w.MI_File->actions().at(2), w.MI_Save);
        QCOMPARE(w.MI_File->actions().at(3), w.MI_SaveAs);
        // The picture item only for a ".bmp" entry.
        selectRow(w, 0);
        w.inspectEntry(0);
        QVERIFY(w.MI_ReplacePicture->isEnabled());
        selectRow(w, 1);
        w.inspectEntry(1);
        QVERIFY(!w.MI_ReplacePicture->isEnabled());
        QVERIFY(w.MI_Delete->isEnabled());
    }

    void replaceShowsNewBytesAndSaveChangesOnlyThatEntry() {
        TXMRP w;
        const auto answers = unattended();
        const QString package = threePackage("replace.mrp");
        const Bytes before = read(package);
        open(w, package, answers);
        const QString plain = writeFile("new-a.txt", text("NEW FIRST"));
        const QString packed = writeFile("new-b.txt", text("new second content"));

        selectRow(w, 0);
        w.answers().addFileNames({plain});
        w.MI_ReplaceWithFile->trigger();
        selectRow(w, 1);
        w.answers().addFileNames({packed});
        w.MI_ReplaceWithFile->trigger();
        QVERIFY(answers->told().empty());
        QCOMPARE(note(w), QStringLiteral("已替換: b.dat"));
        QVERIFY(w.windowTitle().startsWith(QLatin1Char('*')));
        // The plan in the grid: changed rows marked, their new bytes have no offset yet; the
        // plain one's size is known, the one compressed on saving is not.
        QCOMPARE(cell(w, 0, 0), QStringLiteral("1 *"));
        QCOMPARE(cell(w, 0, 2), QStringLiteral("?"));
        QCOMPARE(cell(w, 0, 3), QStringLiteral("$000009"));
        QCOMPARE(cell(w, 1, 3), QStringLiteral("?"));
        QCOMPARE(cell(w, 2, 0), QStringLiteral("3"));
        QCOMPARE(cell(w, 2, 4), QStringLiteral("3"));
        // The changed entry shows its new bytes.
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: b.dat [已修改], 儲存時壓縮"));
        QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("6E 65 77 20")));  // "new "
        QCOMPARE(read(package), before);  // nothing written yet

        QVERIFY(w.MI_SaveClick());
        const Bytes expected = fixtures::makePackage({{"a.txt", text("NEW FIRST"), 1},
                                                      {"b.dat", gz("new second content"), 2},
                                                      {"c.txt", text("third"), 3}});
        QCOMPARE(read(package), expected);
        QVERIFY(!w.windowTitle().startsWith(QLatin1Char('*')));
        QVERIFY(!w.editPlan().modified());
        QVERIFY(note(w).startsWith(QStringLiteral("已儲存: replace.mrp")));
        QCOMPARE(cell(w, 1, 0), QStringLiteral("2"));
        QVERIFY(cell(w, 1, 2).startsWith(QLatin1Char('$')));
        // No temporary file stays beside the package.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("replace.mrp*")}, QDir::Files),
                 QStringList{QStringLiteral("replace.mrp")});
    }

    void changingOneEntryLeavesTheOthersBytesInPlace() {
        // Only the changed entry's bytes and the offsets after it differ from the original.
        TXMRP w;
        const auto answers = unattended();
        const QString package = threePackage("one.mrp");
        const Bytes before = read(package);
        open(w, package, answers);
        selectRow(w, 1);
        w.answers().addFileNames({writeFile("b2.txt", text("second entry, compressed!!"))});
        w.MI_ReplaceWithFile->trigger();
        QVERIFY(w.MI_SaveClick());
        const Bytes after = read(package);
        const std::size_t bData =
            pakscope::LoadPackageFile(fsPath(package)).catalogue.entries[1].Offset;
        // The index: a at 240 (22 bytes), b at 262 (Offset 272, Length 276), c at 284 (Offset
        // 294, Length 298).
        const auto same = [&](std::size_t from, std::size_t to) {
            return std::equal(before.begin() + std::ptrdiff_t(from),
                              before.begin() + std::ptrdiff_t(to),
                              after.begin() + std::ptrdiff_t(from));
        };
        QVERIFY(same(0, 8));            // magic, HeaderSize (the index is as long as before)
        QVERIFY(!same(8, 12));          // FileSize
        QVERIFY(same(12, 276));         // info block, a's entry, b's name and Offset
        QVERIFY(!same(276, 280));       // b's Length
        QVERIFY(same(280, 294));        // b's Extra, c's name
        QVERIFY(!same(294, 298));       // c's Offset
        QVERIFY(same(298, bData - 4));  // c's Length and Extra, a's record, b's record head
        // c's whole record, moved by the two bytes b grew.
        QCOMPARE(Bytes(after.end() - 19, after.end()), Bytes(before.end() - 19, before.end()));
        QCOMPARE(after.size(), before.size() + 2);
    }

    void renameDeleteAndAddThenSaveAs() {
        TXMRP w;
        const auto answers = unattended();
        const QString package = threePackage("edit.mrp");
        const Bytes before = read(package);
        open(w, package, answers);

        selectRow(w, 2);
        w.answers().addText(QStringLiteral("新名.txt"));
        w.MI_Rename->trigger();
        QCOMPARE(cell(w, 2, 1), QStringLiteral("新名.txt"));
        QCOMPARE(cell(w, 2, 0), QStringLiteral("3 *"));
        QVERIFY(cell(w, 2, 2).startsWith(QLatin1Char('$')));  // its bytes stay where they are
        QCOMPARE(note(w), QStringLiteral("已改名: c.txt -> 新名.txt"));
        // Names the package cannot hold are refused, and nothing changes.
        for (const QString& bad :
             {QString(), QStringLiteral("😀"), QString(256, QLatin1Char('n'))}) {
            w.answers().addText(bad);
            w.MI_Rename->trigger();
        }
        QCOMPARE(answers->toldTexts().size(), 3);
        QCOMPARE(cell(w, 2, 1), QStringLiteral("新名.txt"));

        // Two rows selected: both go.
        w.StrGrid1->selectionModel()->select(
            QItemSelection(w.StrGrid1->model()->index(0, 0), w.StrGrid1->model()->index(1, 4)),
            QItemSelectionModel::ClearAndSelect);
        w.MI_Delete->trigger();
        QCOMPARE(note(w), QStringLiteral("已刪除 2 個檔案"));
        QCOMPARE(w.StrGrid1->model()->rowCount(), 1);

        const Bytes loose = text("a loose text file");
        const Bytes already = gz("gzip data already");
        w.answers().addFileNames({writeFile("loose.txt", loose), writeFile("ready.gz", already)});
        w.MI_AddFiles->trigger();
        QCOMPARE(note(w), QStringLiteral("已加入 2 個檔案"));
        QCOMPARE(cell(w, 2, 1), QStringLiteral("ready.gz"));
        QCOMPARE(cell(w, 2, 2), QStringLiteral("?"));
        QVERIFY(
            w.Label1->text().startsWith(QStringLiteral("檔名: ready.gz [已修改] (GZip 壓縮檔)")));

        const QString other = path("edit-copy.mrp");
        w.answers().addFileName(other);
        QVERIFY(w.MI_SaveAsClick());
        QCOMPARE(read(other), fixtures::makePackage({{"\xD0\xC2\xC3\xFB.txt", text("third"), 3},
                                                     {"loose.txt", pakscope::GzipBytes(loose)},
                                                     {"ready.gz", already}}));
        QCOMPARE(read(package), before);
        QCOMPARE(w.currentPackagePath(), other);
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("edit-copy.mrp")));
        QVERIFY(!w.windowTitle().startsWith(QLatin1Char('*')));
        QVERIFY(answers->toldTexts().size() == 3);
    }

    void saveEntryAsWritesTheBytesAsShown() {
        TXMRP w;
        const auto answers = unattended();
        open(w, threePackage("entry.mrp"), answers);
        selectRow(w, 1);
        w.inspectEntry(1);  // "Auto do G&UnZip" is checked: shown decompressed
        w.answers().addFileName(path("b-shown.dat"));
        w.MI_SaveEntryAs->trigger();
        QCOMPARE(read(path("b-shown.dat")), text("second entry, compressed"));
        QCOMPARE(note(w), QStringLiteral("已另存: b-shown.dat (24 位元組)"));
        w.MI_AutodoGUnZip->trigger();
        w.inspectEntry(1);
        w.answers().addFileName(path("b-raw.dat"));
        w.MI_SaveEntryAs->trigger();
        QCOMPARE(read(path("b-raw.dat")), gz("second entry, compressed"));
        // A replaced entry saves its new bytes.
        w.answers().addFileNames({writeFile("b-new.txt", text("replacement"))});
        w.MI_ReplaceWithFile->trigger();
        w.answers().addFileName(path("b-new-out.dat"));
        w.MI_SaveEntryAs->trigger();
        QCOMPARE(read(path("b-new-out.dat")), text("replacement"));
        // Saved over a file of its own mode: the mode stays, and nothing is left beside it.
        QVERIFY(QFile::setPermissions(path("b-new-out.dat"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        w.answers().addFileName(path("b-new-out.dat"));
        w.MI_SaveEntryAs->trigger();
        QCOMPARE(read(path("b-new-out.dat")), text("replacement"));
        QCOMPARE(fixtures::permissionBits(path("b-new-out.dat").toStdString()), mode_t(0640));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        QVERIFY(answers->told().empty());
        w.answers().addButton(QMessageBox::Discard);
    }

    void unsavedChangesAskFirst() {
        const QString first = threePackage("first.mrp");
        const Bytes firstBefore = read(first);
        const QString second =
            writeFile("second.mrp", fixtures::makePackage({{"only", text("one")}}));
        const auto modify = [&](TXMRP& w) {
            selectRow(w, 0);
            w.answers().addText(QStringLiteral("changed"));
            w.MI_Rename->trigger();
            QVERIFY(w.editPlan().modified());
        };
        const auto answers = unattended();
        {
            // Cancel keeps everything: package, plan, title.
            TXMRP w;
            open(w, first, answers);
            modify(w);
            w.answers().addButton(QMessageBox::Cancel);
            w.answers().addFileName(second);
            w.MI_OpenFile->trigger();
            QCOMPARE(w.currentPackagePath(), first);
            QCOMPARE(cell(w, 0, 1), QStringLiteral("changed"));
            QVERIFY(w.windowTitle().startsWith(QLatin1Char('*')));
            // Closing asks too; Cancel keeps the window.
            w.show();
            w.answers().addButton(QMessageBox::Cancel);
            QVERIFY(!w.close());
            QVERIFY(w.isVisible());
            w.answers().addButton(QMessageBox::Discard);
            QVERIFY(w.close());
        }
        QCOMPARE(read(first), firstBefore);
        {
            // Discard opens the other package and writes nothing.
            TXMRP w;
            open(w, first, answers);
            modify(w);
            w.answers().addButton(QMessageBox::Discard);
            w.answers().addFileName(second);
            w.MI_OpenFile->trigger();
            QCOMPARE(w.currentPackagePath(), second);
            QVERIFY(!w.editPlan().modified());
            QCOMPARE(read(first), firstBefore);
        }
        {
            // Save writes the changes first, then opens the other package.
            TXMRP w;
            open(w, first, answers);
            modify(w);
            w.answers().addButton(QMessageBox::Save);
            w.answers().addFileName(second);
            w.MI_OpenFile->trigger();
            QCOMPARE(w.currentPackagePath(), second);
            std::vector<Entry> renamed = threeEntries();
            renamed[0].name = "changed";
            QCOMPARE(read(first), fixtures::makePackage(renamed));
        }
        QVERIFY(answers->told().empty());
    }

    void replacePictureFromPng() {
        // A gzip ".bmp" entry of 16 pixels (a square of 4); one pixel of its PNG changed.
        Bytes pixels(32);
        for (std::size_t k = 0; k < pixels.size(); ++k)
            pixels[k] = std::uint8_t(k + 1);
        const QString package =
            writeFile("pic.mrp", fixtures::makePackage({{"p.bmp", pakscope::GzipBytes(pixels)}}));
        TXMRP w;
        const auto answers = unattended();
        open(w, package, answers);
        selectRow(w, 0);
        w.inspectEntry(0);
        QCOMPARE(w.Panel3->bitmapWidth(), 4);
        // The PNG may lay the pixels out at another width: 8 x 2 holds the 16 pixels too.
        QImage image = pakscope::viewer::PixelsToImage(pixels, 8);
        image.setPixelColor(0, 0, QColor(255, 0, 0));  // red: word 0x001F
        QVERIFY(image.save(path("p.png")));
        // A picture whose rows do not hold the pixels is refused, naming both sizes; one in
        // another format than PNG is read too.
        QVERIFY(pakscope::viewer::PixelsToImage(pixels, 5).copy(0, 0, 5, 5).save(path("tall.bmp")));
        w.answers().addFileNames({path("tall.bmp")});
        w.MI_ReplacePicture->trigger();
        QCOMPARE(answers->toldTexts(),
                 QStringList{QStringLiteral("圖片大小不符: 需要 4 x 4, PNG 為 5 x 5")});
        QVERIFY(!w.editPlan().modified());

        w.answers().addFileNames({path("p.png")});
        w.MI_ReplacePicture->trigger();
        QCOMPARE(note(w), QStringLiteral("已替換圖片: p.bmp"));
        QCOMPARE(w.Panel3->bitmapWidth(), 8);  // shown as the PNG has it
        // With the top bits red, the PNG's red goes into the top bits.
        w.MI_TopBitsRed->trigger();
        image = pakscope::viewer::PixelsToImage(pixels, 8, pakscope::viewer::ChannelOrder::TopRed);
        image.setPixelColor(0, 0, QColor(255, 0, 0));
        QVERIFY(image.save(path("p-red.png")));
        w.answers().addFileNames({path("p-red.png")});
        w.MI_ReplacePicture->trigger();
        Bytes expected = pixels;
        expected[0] = 0x00;
        expected[1] = 0xF8;
        QVERIFY(w.MI_SaveClick());
        QCOMPARE(read(package), fixtures::makePackage({{"p.bmp", pakscope::GzipBytes(expected)}}));
        QCOMPARE(answers->toldTexts().size(), 1);
    }

    void saveReadsThePackageAsOpenedWhenAnotherTakesItsName() {
        // Another package renamed over the open one's name: what the window shows, saves and
        // exports are still the entries its grid lists, read from the file as opened; after
        // the save the window holds the file it wrote.
        TXMRP w;
        const auto answers = unattended();
        const QString package = threePackage("taken.mrp");
        open(w, package, answers);
        selectRow(w, 2);
        w.answers().addText(QStringLiteral("c2.txt"));
        w.MI_Rename->trigger();
        std::filesystem::rename(
            fsPath(writeFile("other.mrp",
                             fixtures::makePackage(
                                 {{"zz.bin", text("another package, longer than the first"), 9}}))),
            fsPath(package));

        selectRow(w, 0);
        w.inspectEntry(0);
        QVERIFY(w.Memo1->lineText(0).contains(QStringLiteral("66 69 72 73")));  // "firs"
        w.answers().addFileName(path("taken-a.txt"));
        w.MI_SaveEntryAs->trigger();
        QCOMPARE(read(path("taken-a.txt")), text("first entry"));

        // Saving over the file that took the name is asked first.
        w.answers().addButton(QMessageBox::Save);
        QVERIFY(w.MI_SaveClick());
        QVERIFY(answers->told().empty());
        QCOMPARE(read(package), fixtures::makePackage({{"a.txt", text("first entry"), 1},
                                                       {"b.dat", gz("second entry, compressed"), 2},
                                                       {"c2.txt", text("third"), 3}}));
        QCOMPARE(w.packageFile()->inode(), pakscope::files::RegularFile(fsPath(package)).inode());

        // Saved again after the next rename over it: the saved file is what is read now.
        selectRow(w, 0);
        w.answers().addText(QStringLiteral("a2.txt"));
        w.MI_Rename->trigger();
        std::filesystem::rename(
            fsPath(writeFile("other2.mrp", fixtures::makePackage({{"yy", text("y")}}))),
            fsPath(package));
        w.answers().addButton(QMessageBox::Save);
        QVERIFY(w.MI_SaveClick());
        QCOMPARE(read(package), fixtures::makePackage({{"a2.txt", text("first entry"), 1},
                                                       {"b.dat", gz("second entry, compressed"), 2},
                                                       {"c2.txt", text("third"), 3}}));
    }

    void saveRefusesAPackageWrittenOverInPlace_data() {
        QTest::addColumn<QByteArray>("how");
        QTest::newRow("longer") << QByteArray("longer");
        QTest::newRow("same size, other index") << QByteArray("index");
        QTest::newRow("same index, newer time") << QByteArray("time");
    }
    void saveRefusesAPackageWrittenOverInPlace() {
        // The open file's own bytes written over: the old catalogue no longer describes them,
        // so neither Save nor Save as writes a mixture; both say why and write nothing.
        QFETCH(QByteArray, how);
        TXMRP w;
        const auto answers = unattended();
        const QString package = threePackage("inplace-" + QString::fromLatin1(how) + ".mrp");
        open(w, package, answers);
        const QDateTime opened = QFileInfo(package).lastModified();
        selectRow(w, 0);
        w.answers().addText(QStringLiteral("a2.txt"));
        w.MI_Rename->trigger();

        std::vector<Entry> entries = threeEntries();
        if (how == "longer") entries[2].data = text("a third entry that is longer");
        if (how == "index") entries[1].extra = 7;
        if (how == "time") entries[2].data = text("THIRD");
        const Bytes overwritten = fixtures::makePackage(entries);
        fixtures::writeFile(fsPath(package), overwritten);  // the same inode, truncated
        if (how == "time") {
            QFile touched(package);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(opened.addSecs(100), QFileDevice::FileModificationTime));
        }

        w.answers().addButton(QMessageBox::Save);
        QVERIFY(!w.MI_SaveClick());
        w.answers().addFileName(path("inplace-copy.mrp"));
        QVERIFY(!w.MI_SaveAsClick());
        QCOMPARE(answers->toldTexts().size(), 2);
        QCOMPARE(answers->toldTexts()[0],
                 QStringLiteral("開啟後, inplace-%1.mrp 在磁碟上已被改寫, 不能儲存: "
                                "請重新開啟它")
                     .arg(QString::fromLatin1(how)));
        QCOMPARE(read(package), overwritten);
        QVERIFY(!QFileInfo::exists(path("inplace-copy.mrp")));
        QVERIFY(w.editPlan().modified());
        w.answers().addButton(QMessageBox::Discard);
    }

    void screenshotOfAModifiedPlan() {
        TXMRP w;
        const auto answers = unattended();
        open(w, threePackage("look.mrp"), answers);
        selectRow(w, 1);
        w.answers().addFileNames({writeFile("look-b.txt", text("the new content of b.dat"))});
        w.MI_ReplaceWithFile->trigger();
        selectRow(w, 2);
        w.answers().addText(QStringLiteral("重新命名.txt"));
        w.MI_Rename->trigger();
        w.answers().addFileNames({writeFile("added.txt", text("added"))});
        w.MI_AddFiles->trigger();
        selectRow(w, 1);
        w.inspectEntry(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QByteArray out = qgetenv("PAKSCOPE_SCREENSHOT");
        if (!out.isEmpty()) QVERIFY(w.grab().save(QString::fromLocal8Bit(out)));
        QVERIFY(!w.grab().isNull());
        w.answers().addButton(QMessageBox::Discard);
    }
};

QTEST_MAIN(EditWindowTest)
#include "test_editwindow.moc"
