// The builder window and the header editor, driven through their buttons.

#include "builder/diagnostics.h"
#include "builder/ui/hdrinfo.h"
#include "builder/ui/newmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "package/loader.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;
namespace fs = std::filesystem;

namespace {
// Diagnostics sink that stores each text line in the order it was printed and drops values and hex
// dumps, so a test can read back the last thing logged.
class Quiet final : public pakscope::builder::Diagnostics {
public:
    std::vector<std::string> lines;
    void DebugPrint(std::string_view t) override { lines.emplace_back(t); }
    void DebugPrintValue(std::string_view, std::int32_t, int) override {}
    void DebugHexDump(const void*, std::uint32_t, std::int32_t) override {}
};

// Ticks rows as a user would, leaving ticks already set alone. The rows must exist, because
// QListWidget::item gives null past the end and the result is used at once.
void tick(QListWidget* list, std::initializer_list<int> rows) {
    for (int r : rows)
        list->item(r)->setCheckState(Qt::Checked);
}

// Copies the row texts from top to bottom, so a later change to the list does not alter what was
// returned.
QStringList rows(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
}  // namespace

// A builder window with its header editor, writing to a test folder, answered beforehand,
// with what it told and its diagnostic lines captured.
struct Builder {
    // Shared with the window through setAnswers, so answers a test queues later still reach it,
    // and what the window tells can be read here.
    std::shared_ptr<UserAnswers> answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
    THdrInfo header;
    // Takes the address of header, so header must stay declared above it: members are built in
    // order and destroyed in reverse, which keeps the editor alive as long as the window.
    TNewMRP b{&header};
    Quiet debug;
    explicit Builder(const QString& target) {
        b.setDiagnostics(&debug);
        b.setAnswers(answers);
        b.setTargetPath(target.toStdString());
    }
    // The last error box and the last completion box told, empty when none was.
    [[nodiscard]] QString message() const { return lastTold(QMessageBox::Critical); }
    [[nodiscard]] QString done() const { return lastTold(QMessageBox::Information); }
    // Searches from the newest box backwards for the wanted icon, so an error told after a
    // completion box hides neither. A QString() means that no box with that icon was told, which
    // the tests use to show that nothing was reported.
    [[nodiscard]] QString lastTold(QMessageBox::Icon icon) const {
        const auto& told = answers->told();
        const auto last =
            std::find_if(told.rbegin(), told.rend(),
                         [icon](const UserAnswers::Told& t) { return t.icon == icon; });
        return last == told.rend() ? QString() : last->text;
    }
};

// QtTest runs the slots on one object, so m_dir and the files in it are shared between tests.
// Names are reused: plain.txt is written at different sizes by several tests, so each test writes
// what it needs before using it.
class BuilderFormsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& n) const { return m_dir.filePath(n); }
    // Returns the full path, ready to be queued as the answer to a file dialog.
    QString writeFile(const QString& n, const Bytes& b) const {
        fixtures::writeFile(path(n).toStdString(), b);
        return path(n);
    }

private slots:
    void headerEditorDefaultsAndLimits() {
        THdrInfo h;
        QCOMPARE(h.windowTitle(), QStringLiteral("新mrp文件内容设置"));
        QCOMPARE(h.Edits[2]->text(), QStringLiteral("我的mrp测试程序"));
        QCOMPARE(h.Edits[5]->text(), QStringLiteral("Quillmere汉化制作！"));
        QCOMPARE(h.Edits[12]->text(), QStringLiteral("0"));
        // Only the two boxes that are never read say so; both buttons tell that the boxes
        // are what the package gets.
        for (std::size_t i = 6; i <= 12; ++i)
            QCOMPARE(h.Edits[i]->toolTip().isEmpty(), i < 11);
        QVERIFY(!h.Button1->toolTip().isEmpty() && !h.Button2->toolTip().isEmpty());
        // Limits count GBK bytes as the user types.
        h.Edits[1]->clear();
        // Box 1 holds 11 bytes: of 14 typed letters the first 11 stay and the last three are
        // refused.
        QTest::keyClicks(h.Edits[1], QStringLiteral("abcdefghijklmn"));
        QCOMPARE(h.Edits[1]->text(), QStringLiteral("abcdefghijk"));
        h.Edits[1]->clear();
        // Seven characters of two GBK bytes each: five take 10 bytes, and a sixth would need 12,
        // so the eleventh byte stays unused rather than holding half a character. The text travels
        // inside the key event because these characters have no key code of their own.
        for (QChar c : QStringLiteral("汉化制作汉化制"))
            QTest::sendKeyEvent(QTest::Click, h.Edits[1], Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QCOMPARE(h.Edits[1]->text(), QStringLiteral("汉化制作汉"));
        // Clearing blanks the text boxes, yet number box 9 must read 0 afterwards, not be empty.
        QTest::mouseClick(h.Button3, Qt::LeftButton);
        QVERIFY(h.Edits[1]->text().isEmpty() && h.Edits[5]->text().isEmpty());
        QCOMPARE(h.Edits[9]->text(), QStringLiteral("0"));
        const auto f = h.fields();
        QVERIFY(f.InternalName.empty());
        // Shown first, so that being invisible after Button2 proves the button closed it.
        h.show();
        QTest::mouseClick(h.Button2, Qt::LeftButton);
        QVERIFY(!h.isVisible());
    }

    void returnAndEnterPressTheDefaultButton() {
        Builder w(path("Target.MRP"));
        TNewMRP& b = w.b;
        b.StartComposition();
        w.answers->addFileName(
            writeFile("keys.mrp", fixtures::makePackage({{"k1", {1}}, {"k2", {2}}})));
        b.OpenOneMRP();
        QVERIFY(b.BitBtn1->isDefault());
        // Only k2 is ticked, so the row that arrives shows which entry the key press added.
        tick(b.ChkLstBox2, {1});
        // The lists leave Return and Enter to the window, which presses BitBtn1.
        QTest::keyClick(b.ChkLstBox2, Qt::Key_Return);
        QCOMPARE(rows(b.ChkLstBox1).size(), 1);
        QVERIFY(rows(b.ChkLstBox1)[0].startsWith(QStringLiteral("k2")));
        // The tick on k2 outlives the first add, so keypad Enter puts the same entry in a second
        // time. Duplicates are accepted, and the count goes from 1 to 2.
        QTest::keyClick(b.ChkLstBox1, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(rows(b.ChkLstBox1).size(), 2);
        // A button that has the keys takes Return itself: Button2 unticks the source list,
        // and Return then adds nothing.
        b.Button2->setFocus();
        QTest::keyClick(b.Button2, Qt::Key_Return);
        QCOMPARE(b.ChkLstBox2->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(rows(b.ChkLstBox1).size(), 2);
        QTest::keyClick(b.ChkLstBox2, Qt::Key_Return);
        QCOMPARE(rows(b.ChkLstBox1).size(), 2);
        // Return with a modifier is not the default button's.
        tick(b.ChkLstBox2, {0});
        // k1 is ticked beforehand, so a press that wrongly reached BitBtn1 would show up as a
        // third row.
        QTest::keyClick(b.ChkLstBox2, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(rows(b.ChkLstBox1).size(), 2);
    }

    void composeRemoveClearAndPack() {
        Builder w(path("Target.MRP"));
        TNewMRP& b = w.b;
        THdrInfo& header = w.header;
        // a2 carries a third value, 5, which must come back as Extra once the entry has been
        // copied into the new package.
        const QString one = writeFile(
            "one.mrp", fixtures::makePackage({{"a1", {1, 1}}, {"a2", {2, 2}, 5}, {"a3", {3}}}));
        const QString two = writeFile("two.mrp", fixtures::makePackage({{"b1", Bytes(40, 9)}}));
        const QString loose = writeFile("notes.txt", Bytes(100, 'n'));

        b.StartComposition();
        QVERIFY(b.isVisible() && header.isVisible());
        w.answers->addFileName(one);
        QTest::mouseClick(b.Button7, Qt::LeftButton);
        QCOMPARE(b.windowTitle(),
                 QStringLiteral("打包成新的 MRP 檔案 --> 正在看的來源檔案: one.mrp"));
        QCOMPARE(b.ChkLstBox2->count(), 3);
        // Only the start of the row is compared, which leaves the offset itself out of the test.
        QVERIFY(b.ChkLstBox2->item(1)->text().startsWith(QStringLiteral("a2 , len=2, ofs ")));
        tick(b.ChkLstBox2, {0, 1});
        QTest::mouseClick(b.BitBtn1, Qt::LeftButton);
        w.answers->addFileName(two);
        // Opening a second package replaces the rows of the source list: selecting all and adding
        // then brings in b1 alone, where leftover rows of one.mrp would have come along too.
        b.OpenOneMRP();
        QTest::mouseClick(b.Button1, Qt::LeftButton);  // select all of the source list
        b.Add_to_new_mrp();
        w.answers->addFileName(loose);
        QTest::mouseClick(b.BitBtn2, Qt::LeftButton);
        // Two entries from one.mrp, one from two.mrp and one loose file make four rows, kept in
        // the order they were added.
        QCOMPARE(b.ChkLstBox1->count(), 4);
        QVERIFY(rows(b.ChkLstBox1)[2].startsWith(QStringLiteral("b1  -- two.mrp , len=40")));
        QCOMPARE(rows(b.ChkLstBox1)[3],
                 QStringLiteral("notes.txt  -- 路徑  ") + m_dir.path() + "/");

        // A file that is no package changes nothing.
        w.answers->addFileName(loose);
        b.OpenOneMRP();
        // Two packages have been opened, so the slot is 2, and the rejected file has not taken a
        // third.
        QCOMPARE(b.composition().CurrentSourceSlot, 2u);

        tick(b.ChkLstBox1, {0});
        // Button9 removes the ticked row, a1. The list and the composition behind it must shrink
        // together, or the rows would no longer match what gets packed.
        QTest::mouseClick(b.Button9, Qt::LeftButton);
        QCOMPARE(b.ChkLstBox1->count(), 3);
        QCOMPARE(b.composition().ComposedCount(), 3u);
        QVERIFY(rows(b.ChkLstBox1)[0].startsWith(QStringLiteral("a2  -- one.mrp")));

        QTest::mouseClick(b.Button5, Qt::LeftButton);
        // Checked before the completion text, so a failed run prints its own reason.
        QVERIFY2(w.message().isEmpty(), qPrintable(w.message()));
        QCOMPARE(w.done(), QStringLiteral("已寫出 %1\n共 3 個項目").arg(path("Target.MRP")));
        // The result is read back through the package loader, which tests the written file itself
        // and not only the window's report.
        const pakscope::LoadedPackage out =
            pakscope::LoadPackageFile(path("Target.MRP").toStdString());
        QCOMPARE(out.catalogue.count(), std::size_t(3));
        QCOMPARE(std::string(out.name(0)), std::string("a2"));
        QCOMPARE(out.catalogue.entries[0].Extra, 5u);
        // A loose file is stored under its bare name, without its folder.
        QCOMPARE(std::string(out.name(2)), std::string("notes.txt"));
        QVERIFY(!fs::exists(path("notes.txt.x").toStdString()));

        // A number that does not convert stops the run before anything is written.
        const Bytes before = fixtures::readFile(path("Target.MRP").toStdString());
        header.Edits[8]->setText(QStringLiteral("abc"));
        b.go_packing_all();
        QCOMPARE(w.message(), QStringLiteral("'abc' is not a valid integer value"));
        QCOMPARE(fixtures::readFile(path("Target.MRP").toStdString()), before);

        // Clearing: No keeps the list, Yes empties it.
        w.answers->addButton(QMessageBox::No);
        QTest::mouseClick(b.Button8, Qt::LeftButton);
        QCOMPARE(b.ChkLstBox1->count(), 3);
        w.answers->addButton(QMessageBox::No);
        // Starting again with rows in the list asks the same question as Button8, and No must keep
        // the source slots as well as the rows.
        b.StartComposition();
        QCOMPARE(b.ChkLstBox1->count(), 3);
        QCOMPARE(b.composition().CurrentSourceSlot, 2u);
        w.answers->addButton(QMessageBox::Yes);
        // Yes resets everything together: both lists are empty and slot numbering is back at 0.
        b.StartComposition();
        QCOMPARE(b.ChkLstBox1->count(), 0);
        QCOMPARE(b.ChkLstBox2->count(), 0);
        QCOMPARE(b.composition().CurrentSourceSlot, 0u);
        QTest::mouseClick(b.Button8, Qt::LeftButton);  // empty list: no question, nothing to do
        QTest::mouseClick(b.Button6, Qt::LeftButton);
        QVERIFY(!b.isVisible());
    }

    void failedItemIsNamed() {
        Builder w(path("T2.MRP"));
        TNewMRP& b = w.b;
        const Quiet& debug = w.debug;
        const QString gone = writeFile("gone.bin", {1, 2, 3});
        w.answers->addFileName(gone);
        b.Select_one_file();
        // The file goes away between selection and packing. Selecting stores the path and the
        // content is read during the run, so the failure appears only then and names item 1.
        fs::remove(gone.toStdString());
        b.go_packing_all();
        // The two-argument arg fills both places in one pass, so a percent sign inside a path is
        // not taken for another placeholder.
        QCOMPARE(w.message(),
                 QStringLiteral("打包在第 1 項 (%1) 停止: 無法讀取檔案: %1\n%2 沒有改變")
                     .arg(gone, path("T2.MRP")));
        QVERIFY(w.done().isEmpty());
        QCOMPARE(debug.lines.back(), std::string("Error !"));
        QVERIFY(!fs::exists(path("T2.MRP").toStdString()));
    }

    // Names the readers' name pool cannot hold stop the packing with the figures, before any
    // file is read.
    void namesPastThePoolAreRefused() {
        Builder w(path("T3.MRP"));
        QDir().mkdir(path("long"));
        // Each name is 6 digits plus 243 letters, 249 characters, and counts as 251 bytes in the
        // pool: 300 x 251 = 75300, past 65536. At that size 261 names would still fit. Counting
        // from 100000 keeps the names distinct and equally long.
        for (int k = 0; k < 300; ++k) {
            const QString name = QString::number(100000 + k) + QString(243, QLatin1Char('n'));
            w.answers->addFileName(writeFile("long/" + name, {1}));
            w.b.Select_one_file();
        }
        w.b.go_packing_all();
        QVERIFY2(w.message().contains(QStringLiteral("項目名稱共需 75300 位元組, 超過名稱區的 "
                                                     "65536 位元組")),
                 qPrintable(w.message()));
        QVERIFY(!fs::exists(path("T3.MRP").toStdString()));
    }

    void cancelStopsTheRunAndKeepsTheOldPackage() {
        // One entry claiming 256 MiB of a sparse package, named twelve times, and a loose file:
        // seconds of work. Cancel is pressed at the first frame.
        QTemporaryDir work;
        // Temporary files are sent to a private folder for this test, so that any left behind by
        // the cancelled run can be seen. The old value is kept to be put back at the end.
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", work.path().toLocal8Bit());
        Bytes pkg = fixtures::makePackage({{"big", Bytes(16, 1)}});
        // Overwrites the word at offset 252 with 268435456, so the entry claims 256 MiB although
        // only 16 bytes were packed.
        fixtures::putWord(pkg, 240 + 4 + 4 + 4, 256u << 20);
        const QString src = writeFile("sparse.mrp", pkg);
        // Stretches the file to 300 MiB so the claimed 256 MiB lie inside it. Without this the
        // entry would reach past the end of the file.
        fs::resize_file(src.toStdString(), std::uint64_t(300) << 20);
        const QString loose = writeFile("plain.txt", Bytes(3 << 20, 'p'));
        const QString target = writeFile("Kept.MRP", {'o', 'l', 'd'});
        // Taken after the last input file is written, hidden files included, so any extra name
        // found after the run was left by the packing.
        const QStringList before =
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        Builder w(target);
        TNewMRP& b = w.b;
        w.answers->addFileName(loose);
        b.Select_one_file();
        w.answers->addFileName(src);
        b.OpenOneMRP();
        // Twelve copies of 256 MiB come to 3 GiB of work, enough for a progress frame to appear
        // before the end. With the loose file that makes 13 rows.
        for (int i = 0; i < 12; ++i) {
            tick(b.ChkLstBox2, {0});
            b.Add_to_new_mrp();
        }
        QCOMPARE(b.ChkLstBox1->count(), 13);
        int frames = 0;
        // The hook gets the live dialog at each frame. Only the first frame cancels, and later
        // ones are merely counted.
        b.setProgressHook([&](QProgressDialog& dialog) {
            if (frames++ == 0) dialog.cancel();  // what the dialog's Cancel button does
        });
        QTest::mouseClick(b.Button5, Qt::LeftButton);
        QVERIFY(frames >= 1);
        // A cancelled run is neither an error nor a completion, so no box is told and only Label3
        // reports it.
        QVERIFY2(w.message().isEmpty(), qPrintable(w.message()));
        QVERIFY(w.done().isEmpty());
        QCOMPARE(b.Label3->text(), QStringLiteral("已取消打包, %1 沒有改變").arg(target));
        QCOMPARE(fixtures::readFile(target.toStdString()), (Bytes{'o', 'l', 'd'}));
        QCOMPARE(
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            before);
        QCOMPARE(
            QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
        // A null value means the variable was not set before, so it is removed instead of being
        // set to an empty text.
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    }

    void rejectedSourceIsToldUntilTheNextAction() {
        Builder w(path("T3.MRP"));
        TNewMRP& b = w.b;
        const QString pkg = writeFile("good.mrp", fixtures::makePackage({{"g", {1}}}));
        const QString notes = writeFile("plain.txt", Bytes(10, 'p'));
        // Opening a pipe for reading normally waits for a writer, so the window has to turn it
        // down by its kind, or this test would hang.
        const fixtures::Fifo pipe(path("pipe").toStdString());
        QVERIFY(pipe.ok());
        b.StartComposition();
        w.answers->addFileName(pkg);
        b.OpenOneMRP();
        // The good package is opened first, giving a title, one row and slot 1 that each rejected
        // file must leave as they are.
        const QString title = b.windowTitle();
        struct Case {
            QString file;
            QString status;
        };
        // Three different refusals: a readable file that is no package, something that is not a
        // regular file, and a path where nothing exists.
        const QList<Case> cases = {
            {notes, QStringLiteral("不是 MRP 檔案, 沒有開啟: plain.txt")},
            {path("pipe"), QStringLiteral("不是一般檔案, 沒有開啟: pipe")},
            {path("none.mrp"), QStringLiteral("無法讀取檔案, 沒有開啟: none.mrp")},
        };
        for (const Case& k : cases) {
            w.answers->addFileName(k.file);
            QTest::mouseClick(b.Button7, Qt::LeftButton);
            QCOMPARE(b.Label3->text(), k.status);
            QVERIFY(b.Label3->isVisible());
            QCOMPARE(b.windowTitle(), title);  // nothing else changed
            QCOMPARE(b.ChkLstBox2->count(), 1);
            QCOMPARE(b.composition().CurrentSourceSlot, 1u);
            // Any other action wipes the status. It also means the next case starts with an empty
            // label, so its text cannot be left over from the one before.
            QTest::mouseClick(b.Button1, Qt::LeftButton);
            QVERIFY(b.Label3->text().isEmpty());
        }
        QVERIFY(w.message().isEmpty());
    }

    void headerEditorStandsBesideTheBuilder() {
        // The rule on a wide screen: right of the builder, else left, else the roomier side.
        const QRect screen(0, 0, 1920, 1040);
        const QSize editor(598, 430);
        // The builder ends at 67 + 708 = 775, and a gap of 8 gives 783. The editor then ends at
        // 1381, well inside 1920.
        QCOMPARE(TNewMRP::besidePosition({67, 109, 708, 479}, editor, screen), QPoint(783, 109));
        // On the right the editor would start at 1916 and run off the screen, so it goes left:
        // 1200 - 8 - 598 = 594.
        QCOMPARE(TNewMRP::besidePosition({1200, 109, 708, 479}, editor, screen), QPoint(594, 109));
        // Neither side fits: 400 pixels are free on the left and 520 on the right. The right wins
        // and the editor is pushed back to 1920 - 598 = 1322, overlapping the builder. Its top
        // moves from 800 up to 1040 - 430 = 610 to stay on the screen.
        QCOMPARE(TNewMRP::besidePosition({400, 800, 1000, 479}, editor, screen), QPoint(1322, 610));
        // Here the left is roomier, 500 against 320, so the editor starts at the screen's left
        // edge, 0.
        QCOMPARE(TNewMRP::besidePosition({500, 100, 1100, 479}, editor, screen), QPoint(0, 100));

        // On the real screen, with a builder small enough for either side.
        Builder w(path("T4.MRP"));
        const QRect area = w.b.screen()->availableGeometry();
        // One pass near each edge, so the editor must stand right of the builder first and left of
        // it next. QRect::right is one less than the true edge, hence the + 1, and the 60 pixel
        // wide builder ends 10 pixels short of it.
        for (const int left : {area.left() + 10, area.right() + 1 - 70}) {
            w.b.setGeometry(left, area.top() + 40, 60, 200);
            w.b.StartComposition();
            QVERIFY(w.header.isVisible());
            QVERIFY2(!w.header.frameGeometry().intersects(w.b.frameGeometry()),
                     qPrintable(QStringLiteral("%1").arg(left)));
            QVERIFY(area.contains(w.header.frameGeometry()));
            w.b.giveUp();
        }
    }

    void headerNumbersShowWhole() {
        THdrInfo h;
        h.show();
        // Boxes 6 to 12 take numbers, and the two texts are the 32-bit extremes, up to 11
        // characters with the sign.
        for (int i = 6; i <= 12; ++i) {
            QLineEdit* e = h.Edits[std::size_t(i)];
            for (const QString& text :
                 {QStringLiteral("2147483647"), QStringLiteral("-2147483648")}) {
                e->setText(text);
                // With the cursor at the end, a box too narrow for the text scrolls its first
                // characters out of view. Position 0 near the left edge therefore proves that the
                // whole number fits.
                e->end(false);
                (void)e->grab();  // the box scrolls its text while it paints
                QVERIFY2(
                    e->cursorPositionAt(QPoint(e->contentsRect().left() + 4, e->height() / 2)) == 0,
                    qPrintable(QStringLiteral("Edit%1 cuts %2").arg(i).arg(text)));
            }
        }
        QVERIFY(h.Edits[12]->geometry().right() < h.width());
    }

    void pasteIsCutAtTheByteLimit() {
        THdrInfo h;
        // One paste: which box, its text and cursor beforehand, the clipboard, and the text
        // expected afterwards.
        struct Case {
            int box;
            QString before;
            int cursor;
            QString pasted;
            QString after;
        };
        // In the first case the text is 15 bytes long; a second copy fits up to byte 22, as the
        // next character needs two and the limit is 23. In the second, box 1 holds 10 of its 11
        // bytes, so only A goes in at the cursor and the old text stays. In the third, 9 bytes
        // plus one two-byte character fill the box exactly.
        const QList<Case> cases = {
            {2,
             {},
             0,
             QStringLiteral("我的mrp测试程序我的mrp测试程序"),
             QStringLiteral("我的mrp测试程序我的mrp")},  // 22 of 23 bytes
            {1, QStringLiteral("mytest.mrp"), 2, QStringLiteral("ABCDEF"),
             QStringLiteral("myAtest.mrp")},
            {1, QStringLiteral("abcdefghi"), 9, QStringLiteral("汉化"),
             QStringLiteral("abcdefghi汉")},
            {4,
             {},
             0,
             QStringLiteral("ab\U0001F600cd"),
             QStringLiteral("ab")},  // no GBK form: the paste ends there
            {5, QStringLiteral("short"), 5, QStringLiteral(" text"), QStringLiteral("short text")},
        };
        for (const Case& k : cases) {
            QLineEdit* e = h.Edits[std::size_t(k.box)];
            e->setText(k.before);
            e->setCursorPosition(k.cursor);
            // paste() reads the application's clipboard, so the text has to be put there first.
            QApplication::clipboard()->setText(k.pasted);
            e->paste();
            QCOMPARE(e->text(), k.after);
        }
        // Box 2 still holds the first case's text: eight two-byte characters and six letters make
        // 22, so the field is counted in GBK bytes, where UTF-8 would give 30.
        QCOMPARE(h.fields().SoftwareName.size(), 22u);
    }

    void screenshot() {
        // Pictures of both windows when PAKSCOPE_SCREENSHOT_DIR names a folder.
        const QString out = qEnvironmentVariable("PAKSCOPE_SCREENSHOT_DIR");
        // Without a folder the test counts as skipped, not as passed or failed.
        if (out.isEmpty()) QSKIP("PAKSCOPE_SCREENSHOT_DIR not set");
        THdrInfo header;
        TNewMRP b(&header);
        auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        b.setAnswers(answers);
        b.StartComposition();
        answers->addFileName(writeFile(
            "shot.mrp",
            fixtures::makePackage({{"logo.bmp", {1, 2}}, {"\xD6\xD0\xCE\xC4.txt", {3}}})));
        b.OpenOneMRP();
        b.Sel_all_B();
        b.Add_to_new_mrp();
        answers->addFileName(writeFile("plain.txt", {'p'}));
        // The text file is refused as a source, which puts the status line into the picture while
        // the package's rows stay.
        b.OpenOneMRP();
        // The longest numbers are filled in so the picture shows whether they fit their boxes.
        header.Edits[10]->setText(QStringLiteral("-2147483648"));
        header.Edits[9]->setText(QStringLiteral("2147483647"));
        QVERIFY(b.grab().save(out + "/newmrp.png"));
        QVERIFY(header.grab().save(out + "/hdrinfo.png"));
    }
};

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included below it.
QTEST_MAIN(BuilderFormsTest)
#include "test_builderforms.moc"
