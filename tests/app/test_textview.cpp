// The text view beside the dump: an entry's bytes read as text in the encoding chosen, bytes
// that are no text shown as "\xNN", the text typed in and applied to the entry as one step of
// the edit plan, saved as the entry was stored, and text not yet applied never dropped unasked.

#include "app/diskwatch.h"
#include "app/dumppanel.h"
#include "app/entrygrid.h"
#include "app/textpanel.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"
#include "package/loader.h"
#include "text/gbk.h"
#include "viewer/ui/picturepanel.h"
#include "windowfolder.h"

#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;

namespace {

Bytes gbk(const char* utf8) {
    const std::optional<std::string> bytes = pakscope::text::Utf8ToGbk(utf8);
    return bytes ? text(*bytes) : Bytes{};
}

}  // namespace

class TextViewTest : public QObject, public WindowFolder {
    Q_OBJECT

    // Plain GBK text with CR LF, the same gzip-compressed, bytes that are no text, a picture.
    static Bytes story() { return gbk("第一行\r\n第二行"); }
    static Bytes oddBytes() {
        return text("A\xFF\x1B"
                    "B");
    }
    QString package(const QString& name) {
        return writeFile(name, fixtures::makePackage({{"s.txt", story(), 1},
                                                      {"z.dat", pakscope::GzipBytes(story()), 2},
                                                      {"odd.txt", oddBytes(), 3},
                                                      {"p.bmp", gbk("图片"), 4}}));
    }
    static void open(TXMRP& w, const QString& package) {
        w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
        w.LoadPackage(package);
    }
    static TextPanel& panel(const TXMRP& w) { return *w.findChild<TextPanel*>(); }
    // Brings the text view to the front through its tab.
    static void showTextTab(TXMRP& w) {
        QTabBar* tabs = w.Panel2->views->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(w.Panel2->views->currentWidget(), &panel(w));
    }
    static void selectRow(TXMRP& w, int row) {
        w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(row, 1));
        w.inspectEntry(std::size_t(row));
    }
    static QString cell(const TXMRP& w, int row, int column) {
        return w.StrGrid1->model()->index(row, column).data().toString();
    }
    static QString note(const TXMRP& w) { return w.StatusPanels[TXMRP::kNotePanel]->text(); }
    static QString shownText(const TXMRP& w) { return panel(w).TextEdit->toPlainText(); }
    // The runs of the document marked as standing for bytes.
    static QStringList escapes(const TXMRP& w) {
        QStringList out;
        for (QTextBlock b = panel(w).TextEdit->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().boolProperty(TextPanel::kEscapeProperty))
                    out << it.fragment().text();
        return out;
    }
    // Typed at the cursor: plain letters with the keys, anything else the way an input method
    // gives it, committed whole.
    static void typeAtCursor(TXMRP& w, const QString& typed) {
        if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; }))
            return QTest::keyClicks(panel(w).TextEdit, typed);
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(panel(w).TextEdit, &commit);
    }
    // Edit mode on, the cursor at `position` of the text, `typed` typed there.
    static void type(TXMRP& w, int position, const QString& typed) {
        TextPanel& p = panel(w);
        if (!p.EditButton->isChecked()) QTest::mouseClick(p.EditButton, Qt::LeftButton);
        QTextCursor cursor = p.TextEdit->textCursor();
        cursor.setPosition(position);
        p.TextEdit->setTextCursor(cursor);
        typeAtCursor(w, typed);
    }
    static void apply(TXMRP& w) { QTest::mouseClick(panel(w).ApplyButton, Qt::LeftButton); }
    // The plan row's content as it would be saved, before compression.
    static Bytes content(const TXMRP& w, int row) {
        pakscope::roundtrip::ContentView view =
            pakscope::roundtrip::OpenContent(w.editPlan().rows()[std::size_t(row)].item.source);
        Bytes out(view.length);
        if (!view.source || view.source->read(view.offset, out) != out.size()) return {};
        return out;
    }
    // The entry's stored bytes in the package file.
    static Bytes stored(const QString& file, int entry) {
        const pakscope::LoadedPackage loaded = pakscope::LoadPackageFile(fsPath(file));
        const pakscope::EntryRecord& e = loaded.catalogue.entries[std::size_t(entry)];
        const Bytes all = read(file);
        return Bytes(all.begin() + e.Offset, all.begin() + e.Offset + e.Length);
    }
    static Bytes gunzip(const Bytes& packed) {
        Bytes out;
        const auto result = pakscope::GunzipBytes(packed, [&](std::span<const std::uint8_t> piece) {
            out.insert(out.end(), piece.begin(), piece.end());
            return true;
        });
        return result.ok() ? out : Bytes{};
    }

private slots:
    void initTestCase() { QVERIFY(isValid()); }

    void gbkTextShowsAsChineseAndOtherBytesAsMarkedEscapes() {
        TXMRP w;
        open(w, package("show.mrp"));
        QCOMPARE(w.Panel2->views->tabText(0), QStringLiteral("十六进制"));
        QCOMPARE(w.Panel2->views->tabText(1), QStringLiteral("文本"));
        QCOMPARE(w.Panel2->views->currentWidget(), w.Memo1);  // the dump in front at first
        QCOMPARE(panel(w).EncodingBox->currentText(), QStringLiteral("GBK"));

        // Made only once the view is in front.
        selectRow(w, 0);
        QVERIFY(w.Memo1->lineCount() > 0);
        QVERIFY(panel(w).TextEdit->document()->isEmpty());
        showTextTab(w);
        QCOMPARE(shownText(w), QStringLiteral("第一行\n第二行"));
        QCOMPARE(panel(w).TextEdit->document()->blockCount(), 2);
        QVERIFY(panel(w).TextEdit->isReadOnly());
        QVERIFY(panel(w).EditButton->isEnabled());
        QVERIFY(!panel(w).ApplyButton->isEnabled());
        QCOMPARE(panel(w).TextEdit->font(), w.Memo1->font());

        // The gzip entry as the dump shows it: decompressed.
        selectRow(w, 1);
        QCOMPARE(shownText(w), QStringLiteral("第一行\n第二行"));

        selectRow(w, 2);
        QCOMPARE(shownText(w), QStringLiteral("A\\xFF\\x1BB"));
        QCOMPARE(escapes(w), QStringList{QStringLiteral("\\xFF\\x1B")});
        QCOMPARE(panel(w).NoticeLabel->text(), QStringLiteral("1 个字节无法用 GBK 解码"));
        // In a colour of their own: the escapes' character format differs from the text's.
        QTextCursor at(panel(w).TextEdit->document());
        at.setPosition(2);  // after "A\"
        const QTextCharFormat escape = at.charFormat();
        at.setPosition(1);
        const QTextCharFormat plain = at.charFormat();
        QVERIFY(escape.foreground().color().isValid());
        QVERIFY(escape.foreground() != plain.foreground());
        QVERIFY(escape.background() != plain.background());

        // Every line break ends a line.
        TXMRP other;
        open(other,
             writeFile("breaks.mrp", fixtures::makePackage({{"b.txt", text("a\r\nb\nc\rd")}})));
        other.Panel2->views->setCurrentIndex(1);
        selectRow(other, 0);
        QCOMPARE(shownText(other), QStringLiteral("a\nb\nc\nd"));
        QCOMPARE(panel(other).TextEdit->document()->blockCount(), 4);
    }

    void encodingAndViewInFrontAreRemembered() {
        const QString settings = path("remember.ini");
        const QString file = writeFile(
            "utf8.mrp", fixtures::makePackage({{"u.txt", text("\xE4\xBD\xA0\xE5\xA5\xBD")}}));
        {
            TXMRP w;
            w.setSettingsFile(settings);
            open(w, file);
            selectRow(w, 0);
            showTextTab(w);
            // The UTF-8 bytes read as GBK: other characters, not the text.
            QVERIFY(shownText(w) != QStringLiteral("你好"));
            panel(w).EncodingBox->setCurrentText(QStringLiteral("UTF-8"));
            QCOMPARE(shownText(w), QStringLiteral("你好"));
            QCOMPARE(panel(w).NoticeLabel->text(), QString());
            panel(w).EncodingBox->setCurrentText(QStringLiteral("Latin-1"));
            QCOMPARE(shownText(w).size(), 6);
            panel(w).EncodingBox->setCurrentText(QStringLiteral("UTF-8"));
        }
        {
            TXMRP w;
            w.setSettingsFile(settings);
            QCOMPARE(w.Panel2->views->currentWidget(), &panel(w));
            QCOMPARE(panel(w).encoding(), pakscope::text::Encoding::Utf8);
            open(w, file);
            selectRow(w, 0);
            QCOMPARE(shownText(w), QStringLiteral("你好"));  // made at once: the view is in front
            w.Panel2->views->setCurrentIndex(0);
        }
        TXMRP w;
        w.setSettingsFile(settings);
        QCOMPARE(w.Panel2->views->currentWidget(), w.Memo1);
        QCOMPARE(QSettings(settings, QSettings::IniFormat).value("text/encoding").toString(),
                 QStringLiteral("utf8"));
    }

    void pickedPixelBringsTheDumpToTheFront() {
        TXMRP w;
        open(w, package("pixel.mrp"));
        showTextTab(w);
        selectRow(w, 3);
        QCOMPARE(shownText(w), QStringLiteral("图片"));  // a picture is text of its bytes too
        emit w.Panel3->pixelPicked(2);
        QCOMPARE(w.Panel2->views->currentWidget(), w.Memo1);
        QCOMPARE(w.Memo1->selectedText().left(9), QStringLiteral("$00000000"));
    }

    void editedGbkTextIsAppliedSavedCompressedAndTakenBack() {
        const QString file = package("edit.mrp");
        const Bytes original = read(file);
        TXMRP w;
        open(w, file);
        showTextTab(w);
        for (const int row : {0, 1}) {
            selectRow(w, row);
            // After "第一行": a character; the line break and a new line at the end.
            type(w, 3, QStringLiteral("甲"));
            panel(w).TextEdit->moveCursor(QTextCursor::End);
            QTest::keyClick(panel(w).TextEdit, Qt::Key_Return);
            typeAtCursor(w, QStringLiteral("乙"));
            QVERIFY(panel(w).edited());
            apply(w);
            QVERIFY(w.answers().told().empty());
            const Bytes expected = gbk("第一行甲\r\n第二行\r\n乙");
            QCOMPARE(content(w, row), expected);  // the entry's own line break
            QCOMPARE(cell(w, row, 0), QStringLiteral("%1 *").arg(row + 1));
            QCOMPARE(w.MI_Undo->text(), QStringLiteral("撤销 编辑文本 ") + cell(w, row, 1));
            // Out of edit mode, the new bytes shown in both views.
            QVERIFY(!panel(w).EditButton->isChecked());
            QVERIFY(panel(w).TextEdit->isReadOnly());
            QCOMPARE(shownText(w), QStringLiteral("第一行甲\n第二行\n乙"));
            QCOMPARE(w.Memo1->lineCount(), 2);
            QVERIFY(w.Label1->text().contains(QStringLiteral("[已修改]")));
        }
        QCOMPARE(note(w), QStringLiteral("已应用文本修改: z.dat"));

        QVERIFY(w.MI_SaveClick());
        QCOMPARE(stored(file, 0), gbk("第一行甲\r\n第二行\r\n乙"));
        // The gzip entry stays gzip data, of the new text.
        const Bytes packed = stored(file, 1);
        QVERIFY(packed.size() > 2 && packed[0] == 0x1F && packed[1] == 0x8B);
        QCOMPARE(gunzip(packed), gbk("第一行甲\r\n第二行\r\n乙"));
        QCOMPARE(stored(file, 2), oddBytes());

        // Taken back, the old text shows again and the package saves as it was.
        w.MI_Undo->trigger();
        QCOMPARE(shownText(w), QStringLiteral("第一行\n第二行"));
        QCOMPARE(content(w, 1), pakscope::GzipBytes(story()));  // its stored bytes again
        w.MI_Undo->trigger();
        QCOMPARE(content(w, 0), story());
        QVERIFY(w.MI_SaveClick());
        QCOMPARE(read(file), original);
    }

    void escapesGoBackToTheirBytesAndTypedTextStaysText() {
        TXMRP w;
        open(w, package("escapes.mrp"));
        showTextTab(w);
        selectRow(w, 2);
        // "A\xFF\x1BB": typed after the escapes, a literal "\x41" at the end.
        type(w, 9, QStringLiteral("c"));
        panel(w).TextEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(panel(w).TextEdit, QStringLiteral("\\x41"));
        QCOMPARE(escapes(w), QStringList{QStringLiteral("\\xFF\\x1B")});
        apply(w);
        QCOMPARE(content(w, 2), text("A\xFF\x1B"
                                     "cB\\x41"));
        QCOMPARE(escapes(w), QStringList{QStringLiteral("\\xFF\\x1B")});
    }

    void characterTheEncodingLacksIsRefused() {
        TXMRP w;
        const QString file = package("refuse.mrp");
        open(w, file);
        showTextTab(w);
        selectRow(w, 0);
        type(w, 6, QStringLiteral("好😀"));  // "第一行\n第二" then the two
        apply(w);
        QCOMPARE(w.answers().toldTexts(),
                 QStringList{QStringLiteral("无法用 GBK 编码写入字符 \"😀\" (U+1F600), 第 2 行第 "
                                            "4 列: 没有应用任何修改")});
        QVERIFY(!w.editPlan().modified());
        QVERIFY(!w.MI_Undo->isEnabled());
        QCOMPARE(content(w, 0), story());
        // Still editing, the character selected.
        QVERIFY(panel(w).edited());
        QCOMPARE(panel(w).TextEdit->textCursor().selectedText(), QStringLiteral("😀"));
        // Taken out, the rest applies.
        panel(w).TextEdit->textCursor().removeSelectedText();
        apply(w);
        QCOMPARE(content(w, 0), gbk("第一行\r\n第二好行"));
    }

    void unchangedTextAppliesNothing() {
        TXMRP w;
        open(w, package("same.mrp"));
        showTextTab(w);
        selectRow(w, 2);
        QTest::mouseClick(panel(w).EditButton, Qt::LeftButton);
        apply(w);
        QCOMPARE(note(w), QStringLiteral("文本没有改变, 没有应用任何修改"));
        // Typed and taken out again: the same bytes.
        type(w, 0, QStringLiteral("x"));
        QTest::keyClick(panel(w).TextEdit, Qt::Key_Backspace);
        apply(w);
        QCOMPARE(note(w), QStringLiteral("文本没有改变, 没有应用任何修改"));
        QVERIFY(!w.editPlan().modified());
        QVERIFY(!w.MI_Undo->isEnabled());
        QVERIFY(!panel(w).EditButton->isChecked());
        QCOMPARE(shownText(w), QStringLiteral("A\\xFF\\x1BB"));
    }

    // What cannot be edited: only the whole content of an entry is.
    void editingOnlyWhatHoldsTheWholeContent_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("notice");
        QTest::newRow("gzip shown as stored") << "stored"
                                              << "GZip 压缩的数据: 解压缩后才能编辑";
        QTest::newRow("gzip that fails") << "broken"
                                         << "解压缩失败, 显示的是存储的字节: 不能编辑";
        QTest::newRow("past the file's end") << "short"
                                             << "文件在这个条目中间结束: 不能编辑";
        QTest::newRow("longer than the text shows")
            << "long"
            << "文本视图只显示前 4194304 字节, 共 4194305 字节";
    }
    void editingOnlyWhatHoldsTheWholeContent() {
        QFETCH(QString, kind);
        QFETCH(QString, notice);
        Bytes data = kind == "long" ? Bytes(TextPanel::kShownBytes + 1, 'a') : story();
        if (kind == "stored") data = pakscope::GzipBytes(data);
        if (kind == "broken") data = Bytes{0x1F, 0x8B, 8, 0, 1, 2, 3};
        Bytes bytes = fixtures::makePackage({{"t.txt", data}});
        if (kind == "short") bytes.resize(bytes.size() - 2);
        TXMRP w;
        if (kind == "stored") w.MI_AutodoGUnZip->trigger();
        open(w, writeFile(kind + ".mrp", bytes));
        showTextTab(w);
        selectRow(w, 0);
        QVERIFY2(panel(w).NoticeLabel->text().startsWith(notice),
                 qPrintable(panel(w).NoticeLabel->text()));
        QVERIFY(!panel(w).EditButton->isEnabled());
        QVERIFY(!shownText(w).isEmpty());
        if (kind == "long") QCOMPARE(shownText(w).size(), qsizetype(TextPanel::kShownBytes));
        // The gzip entry decompressed on demand can be edited.
        if (kind == "stored") {
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            QVERIFY(panel(w).EditButton->isEnabled());
            QCOMPARE(shownText(w), QStringLiteral("第一行\n第二行"));
        }
    }

    // Text typed and not applied: leaving it asks, and staying keeps it and its row.
    void unappliedTextIsNeverDroppedUnasked() {
        const QString file = package("ask.mrp");
        const Bytes original = read(file);
        TXMRP w;
        open(w, file);
        showTextTab(w);
        selectRow(w, 0);
        type(w, 0, QStringLiteral("新"));
        const QString typed = QStringLiteral("新第一行\n第二行");
        // Unanswered, each question keeps the text: another row, Rename, Save, Open, closing.
        QTest::mouseClick(w.StrGrid1->viewport(), Qt::LeftButton, {},
                          w.StrGrid1->visualRect(w.StrGrid1->model()->index(2, 1)).center());
        QCOMPARE(w.StrGrid1->currentRow(), std::optional<std::size_t>(0));
        w.answers().addText(QStringLiteral("renamed.txt"));
        w.MI_Rename->trigger();
        QVERIFY(!w.MI_SaveClick());
        w.answers().addFileName(file);
        w.MI_OpenFileClick();
        w.Panel2->views->setCurrentIndex(0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.close());
        QCOMPARE(w.Panel2->views->currentWidget(), &panel(w));  // brought back to the text
        QCOMPARE(shownText(w), typed);
        QVERIFY(panel(w).edited());
        QCOMPARE(cell(w, 0, 1), QStringLiteral("s.txt"));
        QCOMPARE(read(file), original);
        QVERIFY(w.answers().told().empty());

        // The row being edited chosen again asks nothing and keeps the text.
        w.answers().addButton(QMessageBox::Discard);
        selectRow(w, 0);
        QCOMPARE(shownText(w), typed);
        // Another row: dropped once the question is answered so.
        selectRow(w, 2);
        QCOMPARE(shownText(w), QStringLiteral("A\\xFF\\x1BB"));
        QVERIFY(!panel(w).edited());
        QVERIFY(!w.editPlan().modified());

        // Edit mode left with text typed asks the same.
        type(w, 0, QStringLiteral("x"));
        QTest::mouseClick(panel(w).EditButton, Qt::LeftButton);
        QVERIFY(panel(w).EditButton->isChecked());
        QCOMPARE(shownText(w), QStringLiteral("xA\\xFF\\x1BB"));
        w.answers().addButton(QMessageBox::Discard);
        QTest::mouseClick(panel(w).EditButton, Qt::LeftButton);
        QVERIFY(!panel(w).EditButton->isChecked());
        QCOMPARE(shownText(w), QStringLiteral("A\\xFF\\x1BB"));
        QVERIFY(w.close());
    }

    // A change on disk reloads a package with nothing unsaved at once; text typed and not
    // applied counts as unsaved: the window asks first.
    void changeOnDiskAsksWhileTextIsTyped() {
        const QString file = package("disk.mrp");
        TXMRP w;
        open(w, file);
        showTextTab(w);
        selectRow(w, 0);
        type(w, 0, QStringLiteral("新"));
        std::filesystem::rename(
            fsPath(writeFile("next.tmp", fixtures::makePackage({{"other.txt", text("x")}}))),
            fsPath(file));
        w.diskWatch().check();
        QCOMPARE(note(w), QStringLiteral("已保留你的修改; disk.mrp 在磁盘上已更改"));
        QCOMPARE(shownText(w), QStringLiteral("新第一行\n第二行"));
        QVERIFY(panel(w).edited());
        QCOMPARE(cell(w, 0, 1), QStringLiteral("s.txt"));
    }
};

QTEST_MAIN(TextViewTest)
#include "test_textview.moc"
