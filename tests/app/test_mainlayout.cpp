// The main window's layout at its first-start size and larger: the grid and the dump share
// the height, the grid's seven columns fit its width, and sorting keeps the row in sight.

#include "app/entrygrid.h"
#include "app/entrymodel.h"
#include "app/xmrp.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;
using fixtures::Entry;

namespace {

// A package the size of a real game's: 521 entries, gzip and plain, short and long names.
Bytes bigPackage() {
    std::vector<Entry> entries;
    for (int i = 0; i < 521; ++i) {
        Bytes plain(std::size_t(40 + (i * 97) % 3000), std::uint8_t(i));
        const std::string name = (i % 5 == 0 ? "background_level_" : "res_") + std::to_string(i) +
                                 (i % 3 == 0 ? ".bmp" : ".txt");
        entries.push_back({name, i % 4 == 0 ? plain : pakscope::GzipBytes(plain),
                           std::uint32_t(i % 7 == 0 ? 123456 : 0)});
    }
    return fixtures::makePackage(entries);
}

int columnsWidth(const EntryGrid& grid) {
    int sum = 0;
    for (int c = 0; c < EntryModel::kColumns; ++c)
        sum += grid.columnWidth(c);
    return sum;
}

}  // namespace

class MainLayoutTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_package;

    // The window at its first-start size, the big package open and its checks shown.
    void open(TXMRP& w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadPackage(m_package);
        w.finishStreamChecks();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_package = m_dir.filePath(QStringLiteral("big.mrp"));
        fixtures::writeFile(m_package.toStdString(), bigPackage());
    }

    void gridAndDumpShareTheHeight() {
        TXMRP w;
        open(w);
        const QList<int> start = w.Splitter1->sizes();
        QCOMPARE(start.value(0), 281);
        w.resize(1600, 1000);
        QCoreApplication::processEvents();
        const QList<int> big = w.Splitter1->sizes();
        // Both grow, in the proportion they had (give or take the splitter's rounding).
        QVERIFY2(big[0] > start[0] + 80, qPrintable(QString::number(big[0])));
        QVERIFY(big[1] > start[1] + 80);
        const double share = double(start[0]) / (start[0] + start[1]);
        QVERIFY(std::abs(big[0] - share * (big[0] + big[1])) <= 2);
        // The grid shows more rows than before.
        QVERIFY(w.StrGrid1->rowAt(w.StrGrid1->viewport()->height() - 1) > 12);
    }

    void sevenColumnsFitTheFirstStartWidth() {
        TXMRP w;
        open(w);
        QCOMPARE(w.width(), 892);
        const EntryGrid& grid = *w.StrGrid1;
        QVERIFY2(
            columnsWidth(grid) <= grid.viewport()->width(),
            qPrintable(
                QStringLiteral("%1 > %2").arg(columnsWidth(grid)).arg(grid.viewport()->width())));
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
        // No number is cut, and the name column takes what is left.
        for (int c : {0, 2, 3, 4, EntryModel::kStoredColumn, EntryModel::kUnpackedColumn})
            QVERIFY2(grid.columnWidth(c) >= grid.sizeHintForColumn(c),
                     qPrintable(QString::number(c)));
        QCOMPARE(columnsWidth(grid), grid.viewport()->width());
        QVERIFY(grid.columnWidth(1) >= 80);
    }

    void sortingKeepsTheSelectedRowInView() {
        TXMRP w;
        open(w);
        EntryGrid& grid = *w.StrGrid1;
        const QModelIndex far = grid.model()->index(400, 1);
        grid.setCurrentIndex(far);
        grid.scrollTo(far);
        const std::optional<std::size_t> entry = EntryAt(far);
        QHeaderView* header = grid.horizontalHeader();
        for (int section : {3, 3, 1, EntryModel::kUnpackedColumn, 0}) {
            header->setSortIndicator(section, header->sortIndicatorOrder() == Qt::AscendingOrder
                                                  ? Qt::DescendingOrder
                                                  : Qt::AscendingOrder);
            QCoreApplication::processEvents();
            const QModelIndex current = grid.currentIndex();
            QCOMPARE(EntryAt(current), entry);
            QVERIFY2(
                grid.viewport()->rect().contains(grid.visualRect(current).center()),
                qPrintable(
                    QStringLiteral("row %1 after sorting by %2").arg(current.row()).arg(section)));
        }
    }

    void screenshots() {
        // Pictures at the first-start size and large, when PAKSCOPE_SCREENSHOT names a file.
        const QString out = qEnvironmentVariable("PAKSCOPE_SCREENSHOT");
        if (out.isEmpty()) QSKIP("PAKSCOPE_SCREENSHOT not set");
        TXMRP w;
        open(w);
        w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(3, 1));
        QVERIFY(w.grab().save(out));
        w.resize(1600, 1000);
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(
            QString(out).replace(QStringLiteral(".png"), QStringLiteral("-large.png"))));
    }
};

QTEST_MAIN(MainLayoutTest)
#include "test_mainlayout.moc"
