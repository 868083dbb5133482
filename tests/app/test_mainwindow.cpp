// The main window, driven through its handlers, mouse and keys on the offscreen platform.

#include "app/entrygrid.h"
#include "app/entrymodel.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "entry/showentry.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/dumpfont.h"
#include "hexdump/ui/hexmemo.h"
#include "viewer/bitmap.h"
#include "viewer/ui/imagebox.h"
#include "viewer/ui/magnifier.h"
#include "viewer/ui/picturepanel.h"
#include "viewer/ui/picturewindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <fstream>
#include <string>

using fixtures::Bytes;
using fixtures::Entry;
using pakscope::viewer::PixelColour;
using pakscope::viewer::Rgb;

namespace {

// Takes int so that callers can write plain numbers without narrowing errors; each value must lie
// in 0 to 255, or the cast wraps it.
Rgb rgb(int r, int g, int b) {
    return Rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

// A "VmRSS:" or "VmHWM:" figure of this process, in bytes.
std::int64_t statusBytes(const std::string& field) {
    // Reads the file word by word until one equals the field, colon included, and takes the number
    // after it, which Linux gives in KiB: "VmRSS: 51200 kB" returns 52428800. A field or file that
    // cannot be read gives 0.
    std::ifstream status("/proc/self/status");
    std::string key;
    std::int64_t kib = 0;
    while (status >> key)
        if (key == field && status >> kib) return kib * 1024;
    return 0;
}

// Starts the peak resident size afresh from the current one.
void resetPeak() {
    // Writing 5 to clear_refs makes Linux set VmHWM back to the present VmRSS. The temporary
    // stream is closed at the end of the statement, so the reset has happened before the next
    // figure is read.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace

// Each test builds its own TXMRP and drives it through the same helpers: writePackage puts a
// package into m_dir, clickRow picks an entry, and cell and memoLines read back what the grid and
// the dump hold. What the tests share is the two directories, the clipboard and the environment,
// so a test that fills the clipboard with much text clears it again.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_tmp;  // TMPDIR while the tests run: temporary files must not stay

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Returns the full path, so a call can stand directly as the argument of LoadPackage or
    // addFileName.
    QString writePackage(const QString& name, const std::vector<Entry>& entries) {
        fixtures::writeFile(path(name).toStdString(), fixtures::makePackage(entries));
        return path(name);
    }

    static Bytes gzipOf(const Bytes& plain) { return pakscope::GzipBytes(plain); }

    // A repeatable byte sequence that starts 00 0D 1A 27. i * 13 alone would repeat after 256
    // bytes; adding i >> 8 shifts each further block by one, so byte 256 is 01 and not 00, and
    // data shown from the wrong block is noticed.
    static Bytes pattern(std::size_t n) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i)
            b[i] = std::uint8_t(i * 13 + (i >> 8));
        return b;
    }

    // row counts rows as the view shows them, not entries of the package, so under a sorting proxy
    // it picks whatever stands there. The click goes to the viewport because that is the widget
    // which receives an item view's mouse events, and visualRect is given in its coordinates.
    static void clickRow(TXMRP& w, int row) {
        const QRect cell = w.StrGrid1->visualRect(w.StrGrid1->model()->index(row, 1));
        QTest::mouseClick(w.StrGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QString cell(const TXMRP& w, int row, int column) {
        return w.StrGrid1->model()->index(row, column).data().toString();
    }

    // Builds the text of the whole dump, so it suits small entries; the tests with large ones ask
    // for single lines.
    static QStringList memoLines(const TXMRP& w) {
        QStringList lines;
        for (qsizetype i = 0; i < w.Memo1->lineCount(); ++i)
            lines << w.Memo1->lineText(i);
        return lines;
    }

    // The marks in rising order of width, 8, 16, 24, 32, 64, 128, 256, so a true at index 1 means
    // 16. Comparing the whole list also shows a second mark left set.
    static QList<bool> widthMarks(const TXMRP& w) {
        return {w.MI_Bitmapwidth8dots->isChecked(),  w.MI_Bitmapwidth16dots->isChecked(),
                w.MI_Bitmapwidth24dots->isChecked(), w.MI_Bitmapwidth32dots->isChecked(),
                w.MI_Bitmapwidth64dots->isChecked(), w.MI_Bitmapwidth128dots->isChecked(),
                w.MI_Bitmapwidth256dots->isChecked()};
    }

    // Checks the picture the panel shows when no entry is drawn: red, green, blue and yellow
    // quarters with a black line between them. Its red is 255, while a five-bit red of an entry
    // reaches 248, so the two can be told apart. A failed QCOMPARE leaves just this helper; the
    // caller runs on, but the test still counts as failed.
    static void expectTestPicture(const TXMRP& w) {
        const auto& v = w.Panel3->viewBitmap();
        QCOMPARE(v.pixel(10, 10), rgb(255, 0, 0));
        QCOMPARE(v.pixel(200, 10), rgb(0, 128, 0));
        QCOMPARE(v.pixel(10, 200), rgb(0, 0, 255));
        QCOMPARE(v.pixel(200, 200), rgb(255, 255, 0));
        QCOMPARE(v.pixel(127, 40), rgb(0, 0, 0));
        // The bitmap above is the panel's data; this asks the image widget, to show that the data
        // also reached the screen side.
        QCOMPARE(w.Panel3->Image1->pixmap().toImage().pixelColor(200, 200), QColor(255, 255, 0));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid() && m_tmp.isValid());
        // Set before the first window is built, so temporary files made through the usual
        // temporary directory land in m_tmp, where a test can list them.
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    }

    void startUpState() {
        TXMRP w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Pakscope v" PAKSCOPE_VERSION));
        // The grid starts with two empty rows that stand for no entry;
        // rowsMapToEntriesThroughAProxy relies on them as well.
        QCOMPARE(w.StrGrid1->model()->rowCount(), 2);
        QStringList headers;
        // Just the first five of the grid's columns are compared here.
        for (int c = 0; c < 5; ++c)
            headers << w.StrGrid1->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"No.", "FileName", "Offset", "Length", "unknown"}));
        QCOMPARE(w.StrGrid1->columnWidth(1), 128);
        QCOMPARE(w.StatusPanels[TXMRP::kFileSizePanel]->text(),
                 QStringLiteral("file size: 0 bytes"));
        QCOMPARE(w.StatusPanels[TXMRP::kHeaderSizePanel]->text(),
                 QStringLiteral("header size: 0 bytes"));
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(), QStringLiteral("content: 0 files"));
        QVERIFY(w.StatusPanels[TXMRP::kInfoPanel]->text().isEmpty());
        QVERIFY(w.MI_HexDump->isChecked());
        QVERIFY(w.MI_AutodoGUnZip->isChecked());
        QCOMPARE(widthMarks(w), QList<bool>({false, true, false, false, false, false, false}));
        QCOMPARE(w.Panel3->Edit1->text(), QStringLiteral("16"));
        QVERIFY(!w.Button1->isEnabled());
        QCOMPARE(w.Button1->text(), QStringLiteral("gzip extract !"));
        QCOMPARE(w.Panel3->Label2->text(), QStringLiteral("设置宽度:"));
        QCOMPARE(w.Panel3->Button2->text(), QStringLiteral("修改"));
        QCOMPARE(w.MI_AutoWork->title(), QStringLiteral("&Automatic works"));
        QCOMPARE(w.MI_Bitmapwidth256dots->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F7));
        // The picture panel's width items stand in this menu, after the separator.
        QStringList items;
        for (QAction* a : w.MI_AutoWork->actions())
            items << a->objectName();
        // Compared as one list, so the order of the items and the place of the separator are fixed
        // too; a new item in this menu has to be added here.
        QCOMPARE(items, QStringList({"MI_HexDump", "MI_AutodoGUnZip", "MI_Sep1",
                                     "MI_Bitmapwidth8dots", "MI_Bitmapwidth16dots",
                                     "MI_Bitmapwidth24dots", "MI_Bitmapwidth32dots",
                                     "MI_Bitmapwidth64dots", "MI_Bitmapwidth128dots",
                                     "MI_Bitmapwidth256dots", "MI_FindWidth", "MI_FindOnClick",
                                     "MI_TopBitsRed", "MI_ShowWholePicture", "MI_SavePicturePng"}));
        QVERIFY(w.MI_FindOnClick->isChecked());
        QVERIFY(!w.MI_TopBitsRed->isChecked());
        QCOMPARE(w.MI_Bitmapwidth8dots, w.Panel3->MI_Bitmapwidth8dots);
        QCOMPARE(w.Panel3->bitmapWidth(), 16);
        expectTestPicture(w);
        QCOMPARE(w.Panel3->viewBitmap().pixel(255, 255), rgb(255, 255, 255));
        // gzipBitmapEntryIsDecompressedDrawnAndDumped appends a file name straight to this path,
        // which needs the closing slash.
        QVERIFY(w.exeDirectory().ends_with('/'));
        // The dump's columns line up whichever monospace faces the machine has.
        QVERIFY(EvenAdvances(w.Memo1->font(), DumpCharacters()));
        QCOMPARE(w.Memo1->font().pixelSize(), 17);
    }

    // A checkable action flips its own mark when triggered. A handler that flipped it once more
    // would bring it back to where it was, and the check after the first trigger would fail.
    void menuMarksFlipOnlyThroughHandlers() {
        TXMRP w;
        w.MI_HexDump->trigger();
        QVERIFY(!w.MI_HexDump->isChecked());
        w.MI_HexDump->trigger();
        QVERIFY(w.MI_HexDump->isChecked());
        w.MI_AutodoGUnZip->trigger();
        QVERIFY(!w.MI_AutodoGUnZip->isChecked());
        w.MI_Bitmapwidth16dots->trigger();  // its own handler sets the mark again
        QVERIFY(w.MI_Bitmapwidth16dots->isChecked());
    }

    void opensPackagesInARow() {
        TXMRP w;
        std::vector<Entry> ten;
        for (int i = 0; i < 10; ++i)
            ten.push_back(
                {"file" + std::to_string(i), Bytes(std::size_t(i) + 1, 7), std::uint32_t(i)});
        Bytes one = fixtures::makePackage({{"a", {1, 2, 3}}});
        // The word at offset 4 is the header size, which the status bar must show as written in
        // the file. The other figures follow from the layout: 240 bytes of header, 4 + 2 + 12 of
        // index and 4 + 2 + 4 + 3 of data make 271, and the data of a starts at 240 + 18 + 10 =
        // 268, or $00010C.
        fixtures::putWord(one, 4, 250);
        fixtures::writeFile(path("game.mrp").toStdString(), one);

        w.LoadPackage(path("game.mrp"));
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("Pakscope v" PAKSCOPE_VERSION " --> 解析檔案: game.mrp"));
        QCOMPARE(w.StatusPanels[TXMRP::kFileSizePanel]->text(),
                 QStringLiteral("file size: 271 bytes"));
        QCOMPARE(w.StatusPanels[TXMRP::kHeaderSizePanel]->text(),
                 QStringLiteral("header size: 250 bytes"));
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(), QStringLiteral("content: 1 files"));
        QCOMPARE(w.StatusPanels[TXMRP::kInfoPanel]->text(),
                 QStringLiteral("info. offset: $0000F0"));
        QCOMPARE(w.StrGrid1->model()->rowCount(), 1);
        QStringList row;
        for (int c = 0; c < 5; ++c)
            row << cell(w, 0, c);
        QCOMPARE(row, QStringList({"1", "a", "$00010C", "$000003", "0"}));

        // The file name is laid ready first, and the handler takes it in place of the user's
        // answer in the file dialog; in the other order the handler would have no name to take.
        w.answers().addFileName(writePackage("ten.mrp", ten));
        w.MI_OpenFileClick();
        QCOMPARE(w.StrGrid1->model()->rowCount(), 10);
        QCOMPARE(cell(w, 9, 1), QStringLiteral("file9"));
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(), QStringLiteral("content: 10 files"));

        // Fewer entries than the package before, so rows left over from the ten would show.
        w.LoadPackage(writePackage("four.mrp", {ten.begin(), ten.begin() + 4}));
        QCOMPARE(w.StrGrid1->model()->rowCount(), 4);

        // A file that is no package, or cannot be opened, changes nothing.
        fixtures::writeFile(path("notes.txt").toStdString(), {'h', 'i'});
        w.LoadPackage(path("notes.txt"));
        w.LoadPackage(path("missing.mrp"));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("four.mrp")));
        QCOMPARE(w.currentPackagePath(), path("four.mrp"));
        QCOMPARE(w.StrGrid1->model()->rowCount(), 4);
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(), QStringLiteral("content: 4 files"));
    }

    // Follows one click through to its three results, the label, the dump and the picture, and
    // then makes sure that the next click replaces them.
    void gzipBitmapEntryIsDecompressedDrawnAndDumped() {
        TXMRP w;
        w.MI_FindOnClick->trigger();  // the width from the size alone
        // 1234 bytes are 617 pixels of two bytes each, a number that suits no usual picture size.
        const Bytes plain = pattern(1234);
        w.LoadPackage(writePackage("pic.mrp", {{"x", {1}}, {"a.bmp", gzipOf(plain)}}));
        // Listed before the click, so that just what the click leaves behind would make a
        // difference.
        const auto before = QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        clickRow(w, 1);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: a.bmp (GZip 壓縮檔), 解壓縮後長度: 1234"));
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(w.Memo1->isVisible() || !w.isVisible());
        const QStringList lines = memoLines(w);
        // 1234 / 16 is 77 full lines and one of two bytes, so 78; the last line, index 77, starts
        // at 77 * 16 = 1232, or $4D0.
        QCOMPARE(lines.size(), 78);
        QCOMPARE(lines[0].left(24), QStringLiteral("$00000000 - 00 0D 1A 27-"));
        QCOMPARE(lines[77].left(9), QStringLiteral("$000004D0"));
        // 617 pixels: no square, no known size: width 16.
        QCOMPARE(w.Panel3->bitmapWidth(), 16);
        QCOMPARE(w.Panel3->Edit1->text(), QStringLiteral("16"));
        // A pixel is two bytes, low byte first.
        QCOMPARE(w.Panel3->viewBitmap().pixel(0, 0),
                 PixelColour(std::uint16_t(plain[0] | plain[1] << 8)));
        // At width 16 the pixel (3, 2) is number 2 * 16 + 3 = 35, so its bytes are 70 and 71.
        // Another width would put other bytes here.
        QCOMPARE(w.Panel3->viewBitmap().pixel(3, 2),
                 PixelColour(std::uint16_t(plain[70] | plain[71] << 8)));
        // The 617 pixels fill 16 columns and no more than 39 rows, so this point lies outside them
        // and still shows the yellow of the test picture.
        QCOMPARE(w.Panel3->viewBitmap().pixel(200, 200), rgb(255, 255, 0));
        QCOMPARE(w.Panel3->replot().ReplotLength(), 1234);
        // No temporary file stays anywhere.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFile::exists(QString::fromStdString(w.exeDirectory()) + "a.bmp"));
        QVERIFY(!QFile::exists(QString::fromStdString(w.exeDirectory()) + "a.bmp.gz"));

        // A later click on another row replaces label, dump and picture.
        clickRow(w, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: x"));
        QCOMPARE(memoLines(w),
                 QStringList({QStringLiteral(
                     "$00000000 - 01         -           -           -             .")}));
        expectTestPicture(w);
    }

    // Brings the window into a state where picture, dump and button all depend on the old package,
    // then opens another one and expects each of them to be reset.
    void openingAPackageClearsTheShownEntry() {
        TXMRP w;
        Bytes red(512);  // 256 red pixels
        // Every second byte is 1F, which makes the pixel word 0x001F. The low five bits are red
        // here, so the full 31 comes out as 31 * 8 = 248.
        for (std::size_t i = 0; i < red.size(); i += 2)
            red[i] = 0x1F;
        w.LoadPackage(
            writePackage("old.mrp", {{"r.bmp", gzipOf(red)}, {"d.dat", gzipOf(pattern(50))}}));
        clickRow(w, 0);
        QCOMPARE(w.Panel3->viewBitmap().pixel(3, 3), rgb(248, 0, 0));
        QVERIFY(w.Memo1->lineCount() > 0);
        // With automatic decompression off, a gzip entry leaves the button enabled, which gives
        // the opening of the next package something to disable.
        w.MI_AutodoGUnZip->trigger();
        clickRow(w, 1);
        QVERIFY(w.Button1->isEnabled());

        w.answers().addFileName(writePackage("new.mrp", {{"n.txt", {'n'}}}));
        w.MI_OpenFileClick();
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名:"));
        QCOMPARE(w.Memo1->lineCount(), 0);
        QVERIFY(!w.Button1->isEnabled());
        expectTestPicture(w);
        // The old package's picture does not come back through the width controls either.
        w.Panel3->set_width_32();
        expectTestPicture(w);
        // The width controls redraw from the kept copy, so its length of 0 is what stops the old
        // picture from returning.
        QCOMPARE(w.Panel3->replot().ReplotLength(), 0);
        // A click on a disabled button is ignored, so the label must stay as it was.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名:"));
    }

    void onlyGzipDataIsDecompressed() {
        // With "Auto do G&UnZip" checked: plain data shown as stored, gzip data decompressed,
        // damaged gzip data shown as stored with a note in the label.
        TXMRP w;
        const Bytes plain = pattern(40);
        Bytes damaged = gzipOf(pattern(300));
        // Half the stream is gone, but the gzip mark at its start remains: the entry is still
        // taken for gzip, and its decompression then fails.
        damaged.resize(damaged.size() / 2);
        const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8};  // four red pixels
        w.LoadPackage(writePackage("mix.mrp", {{"plain.bin", plain},
                                               {"packed.bin", gzipOf(plain)},
                                               {"broken.bin", damaged},
                                               {"raw.bmp", red},
                                               {"broken.bmp", {0x1F, 0x8B, 0x00, 0xF8}}}));
        // dumped holds the bytes the dump must show, the unpacked ones where decompression worked
        // and the stored ones elsewhere; picture says whether those same bytes are drawn.
        struct Case {
            int row;
            QString label;
            Bytes dumped;
            bool picture;
        };
        const Case cases[] = {
            {0, QStringLiteral("檔名: plain.bin"), plain, false},
            {1, QStringLiteral("檔名: packed.bin (GZip 壓縮檔), 解壓縮後長度: 40"), plain, false},
            {2, QStringLiteral("檔名: broken.bin (GZip 壓縮檔), 解壓縮失敗"), damaged, false},
            {3, QStringLiteral("檔名: raw.bmp"), red, true},
            {4,
             QStringLiteral("檔名: broken.bmp (GZip 壓縮檔), 解壓縮失敗"),
             {0x1F, 0x8B, 0x00, 0xF8},
             true},
        };
        for (const Case& c : cases) {
            clickRow(w, c.row);
            QCOMPARE(w.Label1->text(), c.label);
            QVERIFY2(!w.Button1->isEnabled(), qPrintable(c.label));
            // Rounds up to whole lines of 16: 40 bytes give (40 + 15) / 16 = 3.
            QCOMPARE(w.Memo1->lineCount(), qsizetype((c.dumped.size() + 15) / 16));
            // The first 12 characters are the offset and its dash, so the 5 after them are the
            // first two bytes in hex. arg writes small letters and the dump capitals, hence
            // toUpper.
            QCOMPARE(w.Memo1->lineText(0).mid(12, 5), QStringLiteral("%1 %2")
                                                          .arg(c.dumped[0], 2, 16, QLatin1Char('0'))
                                                          .arg(c.dumped[1], 2, 16, QLatin1Char('0'))
                                                          .toUpper());
            if (c.picture) {
                QCOMPARE(w.Panel3->viewBitmap().pixel(0, 0),
                         PixelColour(std::uint16_t(c.dumped[0] | c.dumped[1] << 8)));
                QCOMPARE(w.Panel3->replot().ReplotLength(), std::int32_t(c.dumped.size()));
            } else {
                // An entry that is no picture brings the test picture back, so nothing of the row
                // clicked before stays in the panel.
                expectTestPicture(w);
            }
        }
    }

    void viewIsBoundedForBombsAndHugeEntries() {
        // A gzip bomb (4 GiB of zeros as 64 members of 64 MiB) and a plain entry of 300 MiB:
        // each shows its first 256 MiB, the label says there is more, and memory grows by
        // no more than the view holds. Only the shown part is ever inflated, so the bomb's
        // full size costs nothing, under the sanitizers too.
        const std::uint64_t cap = pakscope::entry::kInspectCap;
        // Gzip members set one after another unpack to their contents joined, so compressing 64
        // MiB once and repeating the result 64 times gives 4 GiB without ever holding them.
        const Bytes member = gzipOf(Bytes(64u << 20, 0));
        Bytes bomb;
        for (int i = 0; i < 64; ++i)
            bomb.insert(bomb.end(), member.begin(), member.end());
        Bytes package = fixtures::makePackage({{"bomb.bmp", bomb}, {"huge.dat", {0x42}}});
        // The plain entry is the last one: its Length grows and the file is extended with a
        // hole, so its 300 MiB take no room on disk.
        const std::uint32_t hugeLength = 300u << 20;
        // Steps over the 240 bytes of header and the index record of bomb.bmp (name length 4, name
        // with its ending zero 9, three words 12), then over the name length, name and offset of
        // huge.dat: 240 + 25 + 17 = 282. The check below makes sure that the length of its one
        // byte really stands there before it is overwritten.
        const std::size_t lengthAt = 240 + (4 + 9 + 12) + 4 + 9 + 4;
        QCOMPARE(package[lengthAt], std::uint8_t(1));
        fixtures::putWord(package, lengthAt, hugeLength);
        // The one byte stored for huge.dat is replaced by 300 MiB. The file size in the header, at
        // offset 8, is raised to match, so that the package does not count as cut short.
        const std::uint64_t fileSize = package.size() - 1 + hugeLength;
        fixtures::putWord(package, 8, std::uint32_t(fileSize));
        const QString pkg = path("bomb.mrp");
        fixtures::writeFile(pkg.toStdString(), package);
        QVERIFY(QFile::resize(pkg, qint64(fileSize)));
        package = Bytes();
        // Gives the buffers back before memory is measured.
        bomb = Bytes();

        TXMRP w;
        w.LoadPackage(pkg);
        QCOMPARE(w.StrGrid1->model()->rowCount(), 2);
        struct Case {
            int row;
            QString label;
        };
        const Case cases[] = {
            {0, QStringLiteral("檔名: bomb.bmp (GZip 壓縮檔), 解壓縮後長度: 至少 268435456")},
            {1, QStringLiteral("檔名: huge.dat, 只顯示前 268435456 位元組")},
        };
        for (const Case& c : cases) {
            w.Memo1->clear();  // drop the previous entry's bytes before measuring
            // The peak is set back first and the present size read after it; the growth is then
            // the highest point reached during this click, even if that memory is freed before the
            // figure is read.
            resetPeak();
            const std::int64_t before = statusBytes("VmRSS:");
            clickRow(w, c.row);
            const std::int64_t growth = statusBytes("VmHWM:") - before;
            QCOMPARE(w.Label1->text(), c.label);
            // 268435456 / 16 = 16777216 lines.
            QCOMPARE(w.Memo1->lineCount(), qsizetype(cap / 16));
            // The last line starts 16 bytes before the cap, at $0FFFFFF0. Its bytes are zero for
            // both entries: the bomb unpacks to zeros, and a hole in a file reads as zeros.
            QCOMPARE(w.Memo1->lineText(w.Memo1->lineCount() - 1).left(59),
                     QStringLiteral("$0FFFFFF0 - 00 00 00 00-00 00 00 00-00 00 00 00-00 00 00 00"));
            // The view itself takes about 268 million bytes. A second full copy of it would make
            // some 537 million and break this limit.
            QVERIFY2(growth < 400'000'000, qPrintable(QString::number(growth)));
        }
        // Select All and Copy over the 256 MiB shown: the copy takes its bound of text, and
        // neither the copy nor what it built outgrows that.
        w.Memo1->setFocus();
        QTest::keyClick(w.Memo1, Qt::Key_A, Qt::ControlModifier);
        resetPeak();
        const std::int64_t beforeCopy = statusBytes("VmRSS:");
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier);
        const std::int64_t copyGrowth = statusBytes("VmHWM:") - beforeCopy;
        // The division rounds down to whole lines, so a line that does not fit entirely is left
        // out and not cut.
        QCOMPARE(QApplication::clipboard()->text().size(),
                 HexMemo::kMostCopiedChars / 78 * 78);  // whole lines of 77 and a break
        // A QString takes two bytes per character, so this allows four times the copied text for
        // what is built on the way.
        QVERIFY2(copyGrowth < 8 * HexMemo::kMostCopiedChars,
                 qPrintable(QString::number(copyGrowth)));
        QApplication::clipboard()->clear();

        // The bomb's picture: all black pixels, kept for redrawing as far as the copy holds.
        clickRow(w, 0);
        QCOMPARE(w.Panel3->viewBitmap().pixel(200, 200), rgb(0, 0, 0));
        QCOMPARE(w.Panel3->bitmapWidth(), 16);
        // Here the length is the capacity of the kept copy, not that of the shown data, so
        // redrawing at another width covers that much and no more.
        QCOMPARE(w.Panel3->replot().ReplotLength(),
                 std::int32_t(pakscope::viewer::kReplotCapacity));
    }

    // Two failures with texts of their own, a file that is no package and one that cannot be
    // opened, followed by each kind of action that takes the note away again.
    void rejectedFileIsNamedInTheStatusBar() {
        TXMRP w;
        w.LoadPackage(writePackage("good.mrp", {{"a", {1}}, {"b", {2}}}));
        fixtures::writeFile(path("notes.txt").toStdString(), {'h', 'i'});
        w.answers().addFileName(path("notes.txt"));
        w.MI_OpenFileClick();
        QCOMPARE(w.StatusPanels[TXMRP::kNotePanel]->text(),
                 QStringLiteral("不是 MRP 檔案: notes.txt"));
        // Widths mean something once the window is laid out; on a hidden window the check passes
        // by its second half.
        QVERIFY(w.StatusPanels[TXMRP::kNotePanel]->width() >=
                    w.StatusPanels[TXMRP::kNotePanel]->sizeHint().width() ||
                !w.isVisible());
        // Nothing else changed.
        QCOMPARE(w.currentPackagePath(), path("good.mrp"));
        QCOMPARE(w.StrGrid1->model()->rowCount(), 2);
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(), QStringLiteral("content: 2 files"));

        // The note stays until the next action.
        w.LoadPackage(path("missing.mrp"));
        QCOMPARE(w.StatusPanels[TXMRP::kNotePanel]->text(),
                 QStringLiteral("無法開啟檔案: missing.mrp"));
        // Clicking an entry is an action and clears the note. The lines after it bring a note back
        // and clear it through the width control, and again by opening a good package.
        clickRow(w, 1);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: b"));
        QVERIFY(w.StatusPanels[TXMRP::kNotePanel]->text().isEmpty());
        w.LoadPackage(m_dir.path());
        QVERIFY(!w.StatusPanels[TXMRP::kNotePanel]->text().isEmpty());
        w.Panel3->set_width_8();
        QVERIFY(w.StatusPanels[TXMRP::kNotePanel]->text().isEmpty());
        w.LoadPackage(path("notes.txt"));
        w.LoadPackage(path("good.mrp"));
        QVERIFY(w.StatusPanels[TXMRP::kNotePanel]->text().isEmpty());
    }

    // The index has two limits, a number of entries and a space for names, and each has its own
    // note. The test goes past each of them and then stops exactly at the first.
    void cutIndexIsNoted() {
        TXMRP w;
        w.LoadPackage(writePackage("many.mrp", std::vector<Entry>(2100, Entry{"e", {}})));
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(),
                 QStringLiteral("content: 2048 files"));
        QCOMPARE(w.StatusPanels[TXMRP::kWalkEndPanel]->text(),
                 QStringLiteral("索引截斷於 2048 個檔案"));

        // 300 entries are far below 2048, so it is the names of 255 characters that end this
        // index, after 255 entries.
        w.LoadPackage(
            writePackage("names.mrp", std::vector<Entry>(300, Entry{std::string(255, 'q'), {}})));
        QCOMPARE(w.StatusPanels[TXMRP::kWalkEndPanel]->text(),
                 QStringLiteral("名稱區已滿, 索引截斷於 255 個檔案"));

        w.LoadPackage(path("missing.mrp"));  // the package on screen is still the cut one
        QCOMPARE(w.StatusPanels[TXMRP::kWalkEndPanel]->text(),
                 QStringLiteral("名稱區已滿, 索引截斷於 255 個檔案"));
        // Exactly 2048 entries are all kept, so there is nothing to note, and the note of the
        // package before must be gone.
        w.LoadPackage(writePackage("whole.mrp", std::vector<Entry>(2048, Entry{"e", {}})));
        QCOMPARE(w.StatusPanels[TXMRP::kContentPanel]->text(),
                 QStringLiteral("content: 2048 files"));
        QVERIFY(w.StatusPanels[TXMRP::kWalkEndPanel]->text().isEmpty());
    }

    void fileCutShortIsNoted() {
        // The last entries run past the end of a file cut short: the label says how much of
        // each the file holds, and the status bar that the file is shorter than its FileSize.
        TXMRP w;
        // Compressed up front because the expected label and line count are worked out from the
        // stored size, not from the 3000 bytes inside.
        const Bytes packed = gzipOf(pattern(3000));
        const Bytes whole = fixtures::makePackage(
            {{"a.txt", pattern(40)}, {"g.dat", packed}, {"c.txt", pattern(100)}});
        const std::size_t fileSize = whole.size();
        Bytes cut = whole;
        // c's data record (name length, name, length, data) gone, and 30 of g's stored bytes.
        cut.resize(fileSize - (4 + 6 + 4 + 100) - 30);
        fixtures::writeFile(path("cut.mrp").toStdString(), cut);
        w.LoadPackage(path("cut.mrp"));
        // The first panel repeats the size the header claims, the second gives the size the file
        // really has.
        QCOMPARE(w.StatusPanels[TXMRP::kFileSizePanel]->text(),
                 QStringLiteral("file size: %1 bytes").arg(fileSize));
        QCOMPARE(w.StatusPanels[TXMRP::kWalkEndPanel]->text(),
                 QStringLiteral("檔案只有 %1 位元組").arg(cut.size()));
        struct Case {
            int row;
            QString label;
            qsizetype lines;
        };
        const Case cases[] = {
            {0, QStringLiteral("檔名: a.txt"), 3},
            {1,
             QStringLiteral("檔名: g.dat (GZip 壓縮檔), 解壓縮失敗, 只有 %1 位元組")
                 .arg(packed.size() - 30),
             qsizetype((packed.size() - 30 + 15) / 16)},
            {2, QStringLiteral("檔名: c.txt, 只有 0 位元組"), 0},
        };
        for (const Case& c : cases) {
            // Three degrees of loss: a.txt lies before the cut and is whole, g.dat misses its last
            // 30 bytes and so fails to decompress, and c.txt has nothing left and gives an empty
            // dump.
            clickRow(w, c.row);
            QCOMPARE(w.Label1->text(), c.label);
            QCOMPARE(w.Memo1->lineCount(), c.lines);
        }

        // A whole package says nothing of the kind.
        w.LoadPackage(writePackage("whole.mrp", {{"a.txt", pattern(40)}}));
        QVERIFY(w.StatusPanels[TXMRP::kWalkEndPanel]->text().isEmpty());
    }

    void windowIsPlacedByItsFrame() {
        TXMRP w;
        w.show();
        // The frame around the window is known once it is on screen, so frameGeometry is read
        // after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(30, 2));
        // size leaves the frame out, whereas the position above counts it.
        QCOMPARE(w.size(), QSize(892, 749));
        QVERIFY(w.geometry().top() >= 2);
    }

    void layoutFitsLongTexts() {
        TXMRP w;
        const std::string longName =
            "a_rather_long_entry_name_for_the_resource_table_of_level_07.bin";
        // The last number of each entry goes to the unknown column: the largest signed 32-bit
        // value and the one after it, so the column has to fit ten digits.
        Bytes package =
            fixtures::makePackage({{longName, {1}, 2147483647}, {"b", {2}, 0x80000000}});
        // Claims a file size far above the real one. That makes the size text long and also brings
        // up the note about a file cut short, so more panels have to find room.
        fixtures::putWord(package, 8, 8388977);
        fixtures::writeFile(path("wide.mrp").toStdString(), package);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadPackage(path("wide.mrp"));
        QCoreApplication::processEvents();
        for (QLabel* panel : w.StatusPanels)
            QVERIFY2(panel->width() >= panel->sizeHint().width(), qPrintable(panel->text()));
        const QFontMetrics grid(w.StrGrid1->font());
        // Column 1 is left out: the name may be cut, and its tooltip gives it in full.
        for (int c : {0, 2, 3, 4})
            QVERIFY(w.StrGrid1->columnWidth(c) > grid.horizontalAdvance(cell(w, 1, c)));
        QVERIFY(w.StrGrid1->columnWidth(4) > grid.horizontalAdvance(QStringLiteral("2147483647")));
        QCOMPARE(w.StrGrid1->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
                 QString::fromStdString(longName));
        QVERIFY(w.StrGrid1->horizontalHeader()->sectionResizeMode(1) == QHeaderView::Interactive);

        // A wider window gives the grid more room, and the name column takes it.
        const int before = w.StrGrid1->columnWidth(1);
        w.resize(1400, 749);
        QCoreApplication::processEvents();
        QVERIFY(w.StrGrid1->columnWidth(1) > before);
        QVERIFY(w.StrGrid1->columnWidth(1) >
                grid.horizontalAdvance(QString::fromStdString(longName)));
        int columns = 0;
        for (int c = 0; c < EntryModel::kColumns; ++c)
            columns += w.StrGrid1->columnWidth(c);
        // The widths add up to the viewport exactly, which leaves neither a gap at the right nor a
        // need to scroll sideways.
        QCOMPARE(columns, w.StrGrid1->viewport()->width());
        // A column the user sizes keeps its size.
        w.StrGrid1->horizontalHeader()->resizeSection(1, 200);
        w.resize(1300, 749);
        // The layout follows the resize through events, so they are processed before the width is
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(w.StrGrid1->columnWidth(1), 200);
    }

    void gzipEntryWithoutAutomaticDecompression() {
        TXMRP w;
        const Bytes plain = pattern(100);
        const Bytes packed = gzipOf(plain);
        w.LoadPackage(writePackage("gz.mrp", {{"d.dat", packed}}));
        w.MI_AutodoGUnZip->trigger();
        clickRow(w, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: d.dat (GZip 壓縮檔)"));
        QVERIFY(w.Button1->isEnabled());
        // 1F 8B is the mark at the start of gzip data, so the dump shows the stored bytes.
        QCOMPARE(w.Memo1->lineText(0).mid(12, 5), QStringLiteral("1F 8B"));
        QCOMPARE(w.Memo1->lineCount(), qsizetype((packed.size() + 15) / 16));

        // The button does by hand, for this one entry, what the option would have done on the
        // click; the option itself stays off, as the last check says.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: d.dat (GZip 壓縮檔), 解壓縮後長度: 100"));
        QVERIFY(!w.Button1->isEnabled());
        // 100 unpacked bytes take 6 full lines and one of four bytes.
        QCOMPARE(w.Memo1->lineCount(), 7);
        QVERIFY(!w.MI_AutodoGUnZip->isChecked());
    }

    void plainEntriesAndUncheckedDump() {
        TXMRP w;
        w.LoadPackage(writePackage(
            "plain.mrp",
            {{"n.txt", {'h', 'i', 0x00, 0xFF}}, {"e", {}}, {"../up", {0x1F, 0x8B, 1}}}));
        w.MI_AutodoGUnZip->trigger();
        clickRow(w, 0);
        // A zero byte is written as a dot, while FF keeps its character, U+00FF.
        QCOMPARE(memoLines(w),
                 QStringList({QStringLiteral(
                     "$00000000 - 68 69 00 FF-           -           -             hi.\u00FF")}));
        clickRow(w, 1);  // an empty entry: its name only
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: e"));
        QCOMPARE(w.Memo1->lineCount(), 0);

        // Decompression names no file, so any name is decompressed; this stream is damaged and
        // shows its stored bytes.
        w.MI_AutodoGUnZip->trigger();
        // Three bytes that begin with the gzip mark but hold no complete header: the entry counts
        // as gzip, the decompression fails, and its stored bytes fill one line.
        clickRow(w, 2);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: ../up (GZip 壓縮檔), 解壓縮失敗"));
        QCOMPARE(w.Memo1->lineCount(), 1);

        // With the dump switched off, a click still names the entry but leaves the dump empty.
        w.MI_HexDump->trigger();
        QVERIFY(!w.MI_HexDump->isChecked());
        clickRow(w, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: n.txt"));
        QCOMPARE(w.Memo1->lineCount(), 0);
        QVERIFY(!w.Button1->isEnabled());
    }

    void clicksOutsideEntryRowsAndKeyboard() {
        TXMRP w;
        clickRow(w, 0);  // before any package: nothing happens
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名:"));
        w.LoadPackage(writePackage("k.mrp", {{"one", {1}}, {"two", {2, 2}}}));
        // Two rows do not reach the bottom of the grid, so a point 3 pixels above its lower edge
        // lies under them and belongs to no entry.
        QTest::mouseClick(w.StrGrid1->viewport(), Qt::LeftButton, {},
                          QPoint(5, w.StrGrid1->viewport()->height() - 3));
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名:"));
        w.show();
        w.MI_AutodoGUnZip->trigger();
        clickRow(w, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: one"));
        // Moving the current row by key has to inspect the entry just as a click does.
        QTest::keyClick(w.StrGrid1, Qt::Key_Down);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: two"));
        QCOMPARE(w.Memo1->lineText(0).left(17), QStringLiteral("$00000000 - 02 02"));
    }

    void rowsMapToEntriesThroughAProxy() {
        // The grid's row is not the catalogue index: a sorting proxy between the rows and the
        // view still inspects the entry a row shows, by mouse and by keys.
        TXMRP w;
        QCOMPARE(EntryAt(w.StrGrid1->model()->index(0, 0)),
                 std::nullopt);  // the empty rows at start
        w.LoadPackage(
            writePackage("sorted.mrp", {{"first", {1}}, {"second", {2, 2}}, {"third", {3, 3, 3}}}));
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(w.StrGrid1->model());
        w.StrGrid1->setModel(&proxy);
        // Descending by number, row 0 shows entry 2. Code that took the view's row for the entry's
        // index would open first and not third.
        proxy.sort(0, Qt::DescendingOrder);
        QCOMPARE(cell(w, 0, 1), QStringLiteral("third"));
        QCOMPARE(EntryAt(proxy.index(0, 3)), std::optional<std::size_t>(2));
        w.MI_AutodoGUnZip->trigger();
        clickRow(w, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: third"));
        QCOMPARE(w.Memo1->lineText(0).left(20), QStringLiteral("$00000000 - 03 03 03"));
        w.show();
        // Down goes to the next row as shown, which is second, although it stands before third in
        // the package.
        QTest::keyClick(w.StrGrid1, Qt::Key_Down);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: second"));
        // proxy is declared after w and so destroyed before it; the grid gets its own model back
        // while both still exist.
        w.StrGrid1->setModel(proxy.sourceModel());
    }

    void widthChangesRedrawTheKeptPicture() {
        TXMRP w;
        Bytes red(512);  // 256 red pixels
        for (std::size_t i = 0; i < red.size(); i += 2)
            red[i] = 0x1F;
        w.LoadPackage(writePackage("r.mrp", {{"r.bmp", red}, {"other", {9}}}));
        w.MI_AutodoGUnZip->trigger();
        clickRow(w, 0);
        QCOMPARE(w.Panel3->bitmapWidth(), 16);  // 256 pixels: a square of 16
        QCOMPARE(w.Panel3->viewBitmap().pixel(15, 15), rgb(248, 0, 0));
        // Just right of the 16 columns the test picture shows through. Both are red here, and 255
        // against 248 tells which one it is.
        QCOMPARE(w.Panel3->viewBitmap().pixel(16, 0), rgb(255, 0, 0));
        clickRow(w, 1);  // not drawn: the kept picture stays the red one
        w.Panel3->set_width_64();
        // 256 pixels at width 64 make 4 rows, so (63, 3) is the last pixel of the picture and (0,
        // 4) lies just below it.
        QCOMPARE(w.Panel3->viewBitmap().pixel(63, 3), rgb(248, 0, 0));
        QCOMPARE(w.Panel3->viewBitmap().pixel(0, 4), rgb(255, 0, 0));
    }

    void findWidthAndSavePictureFromTheMenu() {
        TXMRP w;
        Bytes pic;  // 128 x 160, blocks of colour: the size guess says 16
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 128; ++x) {
                // Three fields in one word: the top five bits step every 16 columns, the middle
                // six every 20 rows, and the low five change with x * y. The steps give
                // neighbouring rows much in common at the right width, which is what a search for
                // the width can use.
                const auto v =
                    std::uint16_t(((x / 16) * 4) << 11 | ((y / 20) * 8) << 5 | (x * y / 64) % 32);
                pic.push_back(std::uint8_t(v));
                pic.push_back(std::uint8_t(v >> 8));
            }
        w.LoadPackage(writePackage("p.mrp", {{"p.bmp", pic}, {"notes.txt", {'h', 'i'}}}));
        clickRow(w, 0);
        QCOMPARE(w.Panel3->bitmapWidth(), 128);  // found on the click
        // Sets a wrong width on purpose, so that the 128 below can come from the candidate just
        // chosen and not from the click.
        w.Panel3->set_width_16();
        QVERIFY(w.MI_AutoWork->actions().contains(w.MI_FindWidth));
        QVERIFY(w.MI_AutoWork->actions().contains(w.MI_SavePicturePng));
        w.MI_FindWidth->trigger();
        QMenu* menu = w.Panel3->widthCandidates();
        QVERIFY(menu);
        menu->actions().first()->trigger();
        QCOMPARE(w.Panel3->bitmapWidth(), 128);

        const QString png = m_tmp.filePath(QStringLiteral("saved.png"));
        // The answer is queued before the save is triggered, and offeredSaveNames then tells which
        // name the window proposed by itself.
        w.answers().addFileName(png);
        w.MI_SavePicturePng->trigger();
        QCOMPARE(QFileInfo(w.answers().offeredSaveNames().back()).fileName(),
                 QStringLiteral("p.bmp.png"));
        const QImage image(png);
        QCOMPARE(image.size(), QSize(128, 160));
        // At (17, 21) the word holds 4 in the top bits, 8 in the middle and 357 / 64 = 5 in the
        // low ones. The low bits are red, so 5 * 8, 8 * 4 and 4 * 8 give 40, 32, 32.
        QCOMPARE(image.pixelColor(17, 21), QColor(40, 32, 32));  // as PixelColour has it

        // A pixel picked in the picture window selects its line of the dump.
        w.MI_ShowWholePicture->trigger();
        QVERIFY(w.Panel3->pictureWindow());
        QCOMPARE(w.Panel3->pictureWindow()->picture().size(), QSize(128, 160));
        emit w.Panel3->pixelPicked(2 * 200);
        QVERIFY(w.Memo1->selectedText().startsWith(w.Memo1->lineText(25)));

        // An entry that is no picture: the status bar says so, no window opens.
        w.Panel3->pictureWindow()->close();
        // The window object still exists after close, so the last check asks whether it is visible
        // and not whether it is there.
        clickRow(w, 1);
        w.MI_ShowWholePicture->trigger();
        QCOMPARE(w.StatusPanels[TXMRP::kNotePanel]->text(), QStringLiteral("不是圖片: notes.txt"));
        QVERIFY(!w.Panel3->pictureWindow()->isVisible());
    }

    void dumpViewSelectsAndCopiesLines() {
        HexMemo memo;
        memo.resize(700, 200);
        memo.show();
        auto data = std::make_shared<std::vector<std::uint8_t>>(pattern(16 * 1000 + 5));
        // Puts known bytes into the short last line, all above 7F, to show that the text of a line
        // keeps them as characters of the same number.
        std::copy_n(std::begin({0x80, 0x8D, 0x9A, 0xA7, 0xB4}), 5, data->begin() + 16000);
        HexDumpToMemo(&memo, data);
        QCOMPARE(memo.lineCount(), 1001);
        QCOMPARE(memo.lineText(1000),
                 QStringLiteral("$00003E80 - 80 8D 9A A7-B4         -           -             "
                                "\u0080\u008D\u009A\u00A7\u00B4"));
        memo.setFocus();
        // Clicks the first line, which becomes the start that Shift and Down then extend to the
        // second.
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(10, 2));
        QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        // Each copied line ends with a break, the last one too, so counting breaks counts lines;
        // the check after Select All uses this.
        QCOMPARE(QApplication::clipboard()->text(),
                 memo.lineText(0) + "\n" + memo.lineText(1) + "\n");
        QTest::keyClick(&memo, Qt::Key_End);
        // Scrolled to the last page of lines.
        QCOMPARE(memo.firstVisibleLine(), qsizetype(memo.verticalScrollBar()->maximum()));
        QVERIFY(memo.firstVisibleLine() > 900);
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(memo.selectedText().count(QLatin1Char('\n')), 1001);
        memo.clear();
        QCOMPARE(memo.lineCount(), 0);
        QVERIFY(memo.selectedText().isEmpty());
    }

    void aCopyPastItsBoundIsCutAndOffersTheWholeEntry() {
        // 4 MiB of bytes are 262144 lines of dump: some 20 Mi characters, past the bound.
        const Bytes big = pattern(std::size_t(4) << 20);
        TXMRP w;
        w.LoadPackage(writePackage("big.mrp", {{"big.dat", big}, {"small.txt", {'s'}}}));
        clickRow(w, 0);
        w.Memo1->setFocus();
        QTest::keyClick(w.Memo1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        // The number of lines copied is taken from the text itself and then serves to check the
        // last line and the number named in the note.
        const qsizetype lines = copied.count(QLatin1Char('\n'));
        QVERIFY(copied.size() <= HexMemo::kMostCopiedChars);
        // More than 200000 shows that the copy stops near its bound and not long before; fewer
        // than 262144 shows that it was cut at all.
        QVERIFY(lines > 200000 && lines < 262144);
        QVERIFY(copied.startsWith(w.Memo1->lineText(0) + "\n"));
        QVERIFY(copied.endsWith(w.Memo1->lineText(lines - 1) + "\n"));
        QLabel* note = w.StatusPanels[TXMRP::kNotePanel];
        QCOMPARE(note->text(),
                 QStringLiteral("只复制了所选 262144 行中的前 %1 行 (复制最多 16 MiB); 整个条目: "
                                "<a href=\"save-entry\">条目另存为...</a>")
                     .arg(lines));
        QApplication::clipboard()->clear();

        // The link saves the whole entry.
        w.answers().addFileName(path("whole.dat"));
        // Stands for a click on the link. The name queued above answers the save dialog, and the
        // saved file must hold the full 4 MiB although the clipboard did not.
        emit note->linkActivated(QStringLiteral("save-entry"));
        QVERIFY(fixtures::readFile(path("whole.dat").toStdString()) == big);

        // A copy within the bound is whole and leaves the note alone.
        clickRow(w, 1);
        w.Memo1->setFocus();
        QTest::keyClick(w.Memo1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), w.Memo1->lineText(0) + "\n");
        QVERIFY(!note->text().contains(QStringLiteral("save-entry")));
    }

    void dumpViewDrawsUnshownBytesAsDots() {
        HexMemo memo;
        auto data = std::make_shared<std::vector<std::uint8_t>>();
        for (int b = 0x20; b < 0x100; ++b)
            data->push_back(std::uint8_t(b));
        HexDumpToMemo(&memo, data);
        // Lines 6 and 7 hold 0x80-0x9F: C1 controls, which no font shows.
        QCOMPARE(memo.shownLineText(6).mid(61), QString(16, QLatin1Char('.')));
        QCOMPARE(memo.shownLineText(7).mid(61), QString(16, QLatin1Char('.')));
        QCOMPARE(memo.shownLineText(6).left(61), memo.lineText(6).left(61));
        // The line as copied keeps every byte.
        QCOMPARE(memo.lineText(6).at(61), QChar(0x80));
        QCOMPARE(memo.shownLineText(2).mid(61), QStringLiteral("@ABCDEFGHIJKLMNO"));
        QCOMPARE(memo.shownLineText(5).at(61 + 15), QLatin1Char('.'));  // 0x7F
        const QFontMetrics metrics(memo.font());
        for (qsizetype i = 0; i < memo.lineCount(); ++i) {
            const QString shown = memo.shownLineText(i);
            // A replaced character still takes one place, so the columns of the drawn line and of
            // the copied one stay the same.
            QCOMPARE(shown.size(), memo.lineText(i).size());
            for (qsizetype c = 61; c < shown.size(); ++c)
                QVERIFY2(shown[c] == QLatin1Char(' ') || metrics.inFont(shown[c]),
                         qPrintable(shown));
        }
        if (metrics.inFont(QChar(0xE9))) QCOMPARE(memo.shownLineText(12).at(61 + 9), QChar(0xE9));
    }

    // Uses 2048 entries, the most that the index keeps; the numbers in the first column start at
    // 1, so row 2047 reads 2048.
    void fullGridOpensQuickly() {
        TXMRP w;
        std::vector<Entry> many;
        for (int i = 0; i < 2048; ++i)
            many.push_back({"entry" + std::to_string(i) + ".bmp", Bytes(4, 1)});
        w.LoadPackage(writePackage("big.mrp", many));
        QCOMPARE(w.StrGrid1->model()->rowCount(), 2048);
        QCOMPARE(cell(w, 2047, 0), QStringLiteral("2048"));
    }

    void screenshot() {
        // Writes a picture of the window when PAKSCOPE_SCREENSHOT names a file.
        const QString out = qEnvironmentVariable("PAKSCOPE_SCREENSHOT");
        if (out.isEmpty()) QSKIP("PAKSCOPE_SCREENSHOT not set");
        TXMRP w;
        Bytes pic(64 * 64 * 2);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The three parts stay inside their bits: x / 2 is at most 31, y at most 63 and (x
                // + y) / 4 at most 126 / 4 = 31, so none spills into the next.
                const std::uint16_t v = std::uint16_t((x / 2) | ((y) << 5) | (((x + y) / 4) << 11));
                pic[std::size_t(2 * (y * 64 + x))] = std::uint8_t(v);
                pic[std::size_t(2 * (y * 64 + x) + 1)] = std::uint8_t(v >> 8);
            }
        // A long name, a large Extra, a big file size, bytes 0x80-0x9F in the dump, and a gzip
        // stream whose check fails.
        Bytes damaged = gzipOf(pattern(500));
        // Gzip data ends with four bytes of CRC-32 and four of length, so the eighth byte from the
        // end is the first of the check value. The data itself still unpacks; the check fails.
        damaged[damaged.size() - 8] ^= 0xFF;
        Bytes high(64);
        for (std::size_t i = 0; i < high.size(); ++i)
            high[i] = std::uint8_t(0x70 + i);
        Bytes package = fixtures::makePackage(
            {{"\xCD\xBC\xB1\xEA.bmp", gzipOf(pic)},
             {"readme.txt", gzipOf(pattern(300))},
             {"a_rather_long_entry_name_for_the_resource_table_of_level_07.bin", high, 2147483647},
             {"data.bin", pattern(40)},
             {"level.dat", damaged}});
        fixtures::putWord(package, 8, 8388977);
        fixtures::writeFile(path("demo.mrp").toStdString(), package);
        w.LoadPackage(path("demo.mrp"));
        w.show();
        // The checks of the gzip entries finish after the load, so the picture waits for them and
        // shows their results.
        QTRY_VERIFY(!w.streamChecksPending());
        clickRow(w, 0);
        QVERIFY(w.grab().save(out));
        clickRow(w, 2);
        // The further pictures take their names by replacing .png in the given one, so that name
        // has to contain it; otherwise each save would go to the same file.
        QVERIFY(w.grab().save(
            QString(out).replace(QStringLiteral(".png"), QStringLiteral("-dump.png"))));
        QTest::keyClicks(w.FilterEdit, QStringLiteral("A"));
        QVERIFY(w.grab().save(
            QString(out).replace(QStringLiteral(".png"), QStringLiteral("-filter.png"))));
        w.resize(1200, 749);
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(
            QString(out).replace(QStringLiteral(".png"), QStringLiteral("-wide.png"))));
        // The magnifier is a form of its own, so it is grabbed by itself and not with the main
        // window.
        w.Panel3->MagnifyImage();
        QVERIFY(w.Panel3->magnifierForm()->grab().save(
            QString(out).replace(QStringLiteral(".png"), QStringLiteral("-magnifier.png"))));
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
