// Verify and Compare with... in the main window: the same findings and lines as the CLI, and a
// double-clicked finding picks its entry in the grid, through a filter that hides it.

#include "app/entrygrid.h"
#include "app/entrymodel.h"
#include "app/healthwindows.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "health/diff.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using fixtures::Bytes;
using fixtures::text;

namespace {}  // namespace

class HealthWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString& name, const std::vector<fixtures::Entry>& entries) {
        const QString p = m_dir.filePath(name);
        fixtures::writeFile(p.toStdString(), fixtures::makePackage(entries));
        return p;
    }

    static QSet<QWidget*> visibleWindows() {
        QSet<QWidget*> shown;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible()) shown.insert(t);
        return shown;
    }

    // A package whose entries all lie over one stream of 256 MiB of zeros (some 256 KiB
    // stored): the first entry holds it, the others point at it, each cut `cut` times k bytes
    // shorter (0: the very same bytes).
    QString bombPackage(const QString& name, std::size_t entries, std::uint32_t cut) {
        static const Bytes member = pakscope::GzipBytes(Bytes(std::size_t(64) << 20, 0));
        const Bytes bomb = fixtures::repeatedMember(member, 4);
        std::vector<fixtures::Entry> list{{"bomb", bomb}};
        for (std::size_t k = 1; k < entries; ++k)
            list.push_back({"e" + std::to_string(1000 + k), {}});
        Bytes package = fixtures::makePackage(list);
        const std::size_t first = 240, bombSize = 4 + 5 + 12, aliasSize = 4 + 6 + 12;
        for (std::size_t k = 1; k < entries; ++k) {
            const std::size_t at = first + bombSize + (k - 1) * aliasSize + 4 + 6;
            std::copy_n(package.begin() + first + 4 + 5, 4, package.begin() + std::ptrdiff_t(at));
            fixtures::putWord(package, at + 4, std::uint32_t(bomb.size() - k * cut));
        }
        const QString p = m_dir.filePath(name);
        fixtures::writeFile(p.toStdString(), package);
        return p;
    }

    static QStringList unpackedColumn(const TXMRP& w) {
        QStringList cells;
        for (int r = 0; r < w.StrGrid1->model()->rowCount(); ++r)
            cells << w.StrGrid1->model()->index(r, EntryModel::kUnpackedColumn).data().toString();
        return cells;
    }

private slots:
    void hostileStreamsAreCheckedOnceAndNotPastTheBudget() {
        // 2000 entries over one stream of 256 MiB: checked once (else past the budget of 64
        // GiB), every row tells what it gives.
        TXMRP w;
        w.LoadPackage(bombPackage("shared.mrp", 2000, 0));
        w.finishStreamChecks();
        QCOMPARE(unpackedColumn(w), QStringList(2000, QStringLiteral("268435456")));

        // Eight cuts of it, eight streams, under a budget of one and a half of them: the checks
        // stop where the budget ends (two streams at once may share it out and both stop), in
        // the grid and in Verify alike, and say so as the CLI does.
        w.setMaxUnpacked(std::uint64_t(384) << 20);
        w.LoadPackage(bombPackage("cuts.mrp", 8, 1000));
        w.finishStreamChecks();
        const QStringList cells = unpackedColumn(w);
        const qsizetype notChecked = cells.count(QStringLiteral("not checked"));
        QVERIFY2(notChecked >= 7, qPrintable(cells.join(',')));
        const int row = int(cells.indexOf(QStringLiteral("not checked")));
        QCOMPARE(w.StrGrid1->model()->index(row, EntryModel::kUnpackedColumn).data(Qt::ToolTipRole),
                 QVariant(QStringLiteral("not checked: budget reached")));
        w.MI_Verify->trigger();
        w.finishHealthRuns();
        QTreeWidget* list = w.verifyWindow()->FindingList;
        int budgetFindings = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            budgetFindings += list->topLevelItem(i)->text(2) ==
                              QLatin1String(pakscope::health::kBudgetReachedFinding);
        QVERIFY(budgetFindings >= 7);
    }

    void verifyListsFindingsAndPicksTheEntry() {
        Bytes damaged = pakscope::GzipBytes(text(std::string(3000, 'x')));
        damaged[damaged.size() - 8] ^= 0x55;  // the stored CRC-32
        const QString pkg = write("v.mrp", {{"a.txt", text("plain")},
                                            {"b.txt", text("second")},
                                            {"bad.gz", damaged},
                                            {"b.txt", text("again")}});
        TXMRP w;
        w.LoadPackage(pkg);
        w.MI_Verify->trigger();
        QVERIFY(w.verifyWindow());
        w.finishHealthRuns();

        QTreeWidget* list = w.verifyWindow()->FindingList;
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        QCOMPARE(rows, QStringList({"錯誤|3 bad.gz", "警告|4 b.txt"}));
        QVERIFY(list->topLevelItem(0)->text(2).contains("incorrect data check"));
        QVERIFY(w.verifyWindow()->Summary->text().contains("1 個錯誤, 1 個警告, 0 個提示"));

        // The filter hides the damaged entry; a double-click shows and picks it.
        w.FilterEdit->setText("a.txt");
        QCOMPARE(w.StrGrid1->model()->rowCount(), 1);
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        QVERIFY(w.FilterEdit->text().isEmpty());
        QCOMPARE(w.StrGrid1->currentIndex().row(), 2);
        QVERIFY(w.Label1->text().contains("bad.gz"));

        // After a rename the finding still reaches its entry's row.
        w.answers().addText("renamed.gz");
        w.MI_Rename->trigger();
        w.FilterEdit->setText("renamed");
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        QCOMPARE(w.StrGrid1->currentIndex().row(), 3);
    }

    void verifyWithoutAPackageSaysSo() {
        TXMRP w;
        w.MI_Verify->trigger();
        QVERIFY(!w.verifyWindow());
        QVERIFY(!w.StatusPanels[TXMRP::kNotePanel]->text().isEmpty());
    }

    void compareShowsTheCliLines() {
        const QString a = write("a.mrp", {{"one", text("1")}, {"two", text("2")}});
        const QString b = write("b.mrp", {{"two", text("2")}, {"three", text("3")}});
        TXMRP w;
        w.LoadPackage(a);
        w.answers().addFileName(b);
        w.MI_CompareWith->trigger();
        QVERIFY(w.compareWindow());
        w.finishHealthRuns();

        const auto expected = pakscope::health::DiffLines(
            pakscope::health::DiffPackages(a.toStdString(), b.toStdString()));
        QListWidget* list = w.compareWindow()->ReportList;
        QCOMPARE(list->count(), int(expected.size()));
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->text(), QString::fromStdString(expected[std::size_t(i)]));
        QVERIFY(
            w.compareWindow()->Summary->text().contains(QString("%1 處不同").arg(expected.size())));

        // The same package: no line, and the summary says they are the same.
        w.answers().addFileName(a);
        w.MI_CompareWith->trigger();
        w.finishHealthRuns();
        QCOMPARE(list->count(), 0);
        QVERIFY(w.compareWindow()->Summary->text().contains("相同"));

        // A file that is no package is named as unreadable.
        const QString junk = m_dir.filePath("junk.txt");
        fixtures::writeFile(junk.toStdString(), text("not a package at all"));
        w.answers().addFileName(junk);
        w.MI_CompareWith->trigger();
        w.finishHealthRuns();
        QVERIFY(w.compareWindow()->Summary->text().contains("無法讀取 B"));
    }

    void verifyAndCompareReadThePackageAsOpened() {
        // Another package renamed over the open one's name: Verify finds the damage of the
        // entries the grid lists, and Compare takes them as side A.
        Bytes damaged = pakscope::GzipBytes(text(std::string(300, 'x')));
        damaged[damaged.size() - 8] ^= 0x55;  // the stored CRC-32
        const QString pkg = write("held.mrp", {{"ok.txt", text("fine")}, {"bad.gz", damaged}});
        const QString clean = write("clean.mrp", {{"ok.txt", text("fine")}});
        TXMRP w;
        w.LoadPackage(pkg);
        std::filesystem::rename(write("other.mrp", {{"new.txt", text("n")}}).toStdString(),
                                pkg.toStdString());
        w.MI_Verify->trigger();
        w.finishHealthRuns();
        QTreeWidget* findings = w.verifyWindow()->FindingList;
        QCOMPARE(findings->topLevelItemCount(), 1);
        QCOMPARE(findings->topLevelItem(0)->text(1), QStringLiteral("2 bad.gz"));
        QVERIFY(w.verifyWindow()->Summary->text().startsWith(pkg + ": 2 個檔案"));

        w.answers().addFileName(clean);
        w.MI_CompareWith->trigger();
        w.finishHealthRuns();
        QListWidget* lines = w.compareWindow()->ReportList;
        QStringList shown;
        for (int i = 0; i < lines->count(); ++i)
            shown << lines->item(i)->text();
        QVERIFY2(shown.filter(QStringLiteral("only in A: \"bad.gz\"")).size() == 1,
                 qPrintable(shown.join('\n')));
        QVERIFY(shown.filter(QStringLiteral("new.txt")).isEmpty());
    }

    void compareLinesWrapAndPickTheEntryOfA() {
        // A line longer than the window wraps instead of running off its right edge; a
        // double-click on a line about an entry of A picks that entry in the grid, and opens
        // nothing new.
        const std::string longName(160, 'n');
        const QString a = write("wa.mrp", {{"one", text("1")},
                                           {longName, text("gone")},
                                           {"changed", text("old")},
                                           {"same", text("s")}});
        const QString b = write("wb.mrp", {{"one", text("1")},
                                           {"changed", text("new content")},
                                           {"same", text("s")},
                                           {"extra", text("e")}});
        TXMRP w;
        w.LoadPackage(a);
        w.answers().addFileName(b);
        w.MI_CompareWith->trigger();
        w.finishHealthRuns();
        CompareWindow* window = w.compareWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QListWidget* list = window->ReportList;
        const auto line = [&](const QString& start) -> QListWidgetItem* {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(start)) return list->item(i);
            return nullptr;
        };
        QListWidgetItem* onlyInA = line("only in A: \"nnn");
        QListWidgetItem* changed = line("content changed: \"changed\"");
        QListWidgetItem* onlyInB = line("only in B: \"extra\"");
        QVERIFY(onlyInA && changed && onlyInB);

        const QRect rect = list->visualItemRect(onlyInA);
        QVERIFY(rect.right() <= list->viewport()->width());
        QVERIFY(rect.height() >= 2 * list->fontMetrics().height());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);

        emit list->itemDoubleClicked(onlyInA);
        QCOMPARE(w.StrGrid1->currentIndex().row(), 1);
        QVERIFY(w.Label1->text().contains(QString::fromStdString(longName)));
        emit list->itemDoubleClicked(changed);
        QCOMPARE(w.StrGrid1->currentIndex().row(), 2);
        emit list->itemDoubleClicked(onlyInB);  // no entry of A: nothing changes
        QCOMPARE(w.StrGrid1->currentIndex().row(), 2);
        QCOMPARE(visibleWindows(), (QSet<QWidget*>{&w, window}));
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(HealthWindowsTest)
#include "test_healthwindows.moc"
