// Find in entries in the main window: a text or hex bytes over every entry (gzip data
// decompressed, edited entries in their new bytes), the matches listed, and a match activated
// shown marked in the dump.

#include "app/dumppanel.h"
#include "app/entrygrid.h"
#include "app/findinentries.h"
#include "app/textpanel.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"
#include "windowfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using fixtures::Bytes;
using fixtures::text;

class FindWindowTest : public QObject, WindowFolder {
    Q_OBJECT

    static Bytes gz(const Bytes& b) { return pakscope::GzipBytes(b); }

    // "你好" in GBK and in UTF-8, in a plain entry, a gzip entry and a damaged gzip entry.
    QString package() {
        Bytes damaged = gz(text("\xC4\xE3\xBA\xC3 hidden in a broken stream"));
        damaged[damaged.size() - 5] ^= 0xFF;  // the trailer's check fails
        return writeFile(
            "find.mrp",
            fixtures::makePackage({{"plain.txt", text("say \xC4\xE3\xBA\xC3!"), 1},
                                   {"packed.txt", gz(text("x\n\xE4\xBD\xA0\xE5\xA5\xBD")), 2},
                                   {"broken.gz", damaged, 3},
                                   {"none.dat", text("nothing here"), 4}}));
    }

    static FindInEntries* openFind(TXMRP& w) {
        w.MI_FindInEntries->trigger();
        FindInEntries* find = w.findWindow();
        Q_ASSERT(find && find->isVisible());
        return find;
    }
    static void search(FindInEntries* find, const QString& what, bool hex = false) {
        find->kindBox()->setCurrentIndex(hex ? 1 : 0);
        find->patternBox()->setText(what);
        find->find();
        find->waitForSearch();
    }
    static QStringList row(const FindInEntries* find, int i) {
        const QTreeWidgetItem* item = find->resultList()->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < FindInEntries::kColumns; ++c)
            cells << item->text(c);
        return cells;
    }

private slots:
    void initTestCase() { QVERIFY(isValid()); }

    void findsTextInEveryFormAndShowsTheMatch() {
        TXMRP w;
        w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
        w.LoadPackage(package());
        FindInEntries* find = openFind(w);
        search(find, QStringLiteral("你好"));
        // The damaged stream is searched as stored, where the compressed text is not found.
        QCOMPARE(find->resultList()->topLevelItemCount(), 2);
        QCOMPARE(row(find, 0), (QStringList{"1", "plain.txt", "$00000004", "say 你好!"}));
        // The gzip entry's match is in its decompressed bytes; its context reads them as GBK,
        // the encoding of the text view, so the UTF-8 form shows as other characters.
        QCOMPARE(row(find, 1).mid(0, 3), (QStringList{"2", "packed.txt", "$00000002"}));
        QCOMPARE(find->statusLine()->text(), QStringLiteral("找到 2 处, 在 2 个条目中"));

        // With the text view in front, the match brings the dump forward.
        w.Panel2->views->setCurrentIndex(1);
        find->resultList()->setCurrentItem(find->resultList()->topLevelItem(1));
        emit find->resultList()->itemActivated(find->resultList()->currentItem(), 0);
        QCOMPARE(w.StrGrid1->currentRow(), std::optional<std::size_t>(1));
        QCOMPARE(w.Memo1->markedBytes(), (std::pair<std::uint64_t, std::uint64_t>(2, 6)));
        QCOMPARE(w.Panel2->views->currentWidget(), w.Memo1);

        // Read as UTF-8 in the text view, the contexts are read so too.
        w.findChild<TextPanel*>()->EncodingBox->setCurrentIndex(1);
        search(find, QStringLiteral("你好"));
        QCOMPARE(row(find, 1)[FindInEntries::kContextColumn], QStringLiteral("你好"));
        QCOMPARE(w.Memo1->lineText(0).mid(61),
                 QStringLiteral("x.\u00E4\u00BD\u00A0\u00E5\u00A5\u00BD"));
    }

    void patternsHexAndCase() {
        TXMRP w;
        w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
        w.LoadPackage(package());
        FindInEntries* find = openFind(w);
        struct Case {
            QString what;
            bool hex;
            bool ignoreCase;
            int found;
            QString status;
        };
        const Case cases[] = {
            {"NOTHING", false, false, 0, "没有找到 \"NOTHING\""},
            {"NOTHING", false, true, 1, "找到 1 处, 在 1 个条目中"},
            {"1f 8b", true, false, 1, "找到 1 处, 在 1 个条目中"},  // the damaged entry, stored
            {"C4E3 BAC3", true, false, 1, "找到 1 处, 在 1 个条目中"},
            {"1F 8", true, false, 0, "十六进制数字的个数必须是偶数"},
            {"1G", true, false, 0, "十六进制字节只能由 0-9, A-F 和空格组成"},
            {"", false, false, 0, "请输入要查找的文本或字节"},
        };
        for (const Case& c : cases) {
            find->ignoreCaseBox()->setChecked(c.ignoreCase);
            search(find, c.what, c.hex);
            QCOMPARE(find->resultList()->topLevelItemCount(), c.found);
            QCOMPARE(find->statusLine()->text(), c.status);
        }
        find->kindBox()->setCurrentIndex(1);
        QVERIFY(!find->ignoreCaseBox()->isEnabled());  // hex bytes have no case
    }

    void searchesEditedBytesAndRefusesStaleMatches() {
        TXMRP w;
        const auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        w.setAnswers(answers);
        w.LoadPackage(package());
        answers->addFileName(writeFile("new.txt", text("a new 你好 here")));
        w.StrGrid1->showRow(3, false);
        w.MI_ReplaceWithFileClick();
        FindInEntries* find = openFind(w);
        search(find, QStringLiteral("new"));
        QCOMPARE(find->resultList()->topLevelItemCount(), 1);
        QCOMPARE(row(find, 0).mid(0, 3), (QStringList{"4", "none.dat", "$00000002"}));

        // The entry changes again: its match no longer stands where it was found.
        answers->addFileName(writeFile("newer.txt", text("changed")));
        w.MI_ReplaceWithFileClick();
        emit find->resultList()->itemActivated(find->resultList()->topLevelItem(0), 0);
        QCOMPARE(find->statusLine()->text(), QStringLiteral("这个条目的内容已经改变, 请重新查找"));
        QCOMPARE(w.Memo1->markedBytes().second, std::uint64_t(0));
    }

    void stopEndsTheSearch() {
        TXMRP w;
        w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
        w.LoadPackage(package());
        FindInEntries* find = openFind(w);
        find->patternBox()->setText(QStringLiteral("e"));
        find->find();
        find->stop();
        QVERIFY(find->statusLine()->text().startsWith(QStringLiteral("已停止: 找到")));
        QVERIFY(find->findChild<QPushButton*>(QStringLiteral("FindStart"))->isEnabled());
        find->waitForSearch();  // nothing more is delivered
        QVERIFY(find->statusLine()->text().startsWith(QStringLiteral("已停止: 找到")));
    }

    void noPackageNothingToSearch() {
        TXMRP w;
        w.setAnswers(std::make_shared<UserAnswers>(UserAnswers::Unattended));
        QVERIFY(!w.MI_FindInEntries->isEnabled());
        w.MI_FindInEntriesClick();
        search(w.findWindow(), QStringLiteral("x"));
        QCOMPARE(w.findWindow()->statusLine()->text(), QStringLiteral("没有可查找的条目"));
    }
};

QTEST_MAIN(FindWindowTest)
#include "test_findwindow.moc"
