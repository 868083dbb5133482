// The main window's grid beyond the index: the stream columns filled in the background, the
// filter box and the sorting headers, with every action still reaching the entry a row shows.

#include "app/entrygrid.h"
#include "app/entrymodel.h"
#include "app/xmrp.h"
#include "dialogs/useranswers.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "hexdump/ui/hexmemo.h"

#include <QAction>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Bytes;
using fixtures::Entry;
using fixtures::text;

namespace {

Bytes gz(const Bytes& plain) {
    return pakscope::GzipBytes(plain);
}
// Byte i is 7i plus i/32, kept modulo 256, so the content is the same on each run. The i/32 term
// keeps the pattern from repeating every 256 bytes: index 0 gives 0, index 256 gives 8. A shorter
// filler is a prefix of a longer one.
Bytes filler(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 7 + (i >> 5));
    return b;
}

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared; the helpers above them
// stay out of that section so they are not run. Each test builds its own window or model, and the
// temporary directory is the only state they share.
class EntryGridTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The directory lasts as long as the test object, so a name used by one test is still there
    // for the next. Each test therefore uses file names of its own.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString writePackage(const QString& name, const Bytes& bytes) {
        fixtures::writeFile(path(name).toStdString(), bytes);
        return path(name);
    }
    QString writePackage(const QString& name, const std::vector<Entry>& entries) {
        return writePackage(name, fixtures::makePackage(entries));
    }

    // Reads through the view's own model, so row means the row as displayed, after filtering and
    // sorting, not the position in the package. A role without data comes back as an empty string.
    static QString cell(const TXMRP& w, int row, int column, int role = Qt::DisplayRole) {
        return w.StrGrid1->model()->index(row, column).data(role).toString();
    }
    static QStringList column(const TXMRP& w, int c) {
        QStringList out;
        for (int r = 0; r < w.StrGrid1->model()->rowCount(); ++r)
            out << cell(w, r, c);
        return out;
    }
    // The click lands in the middle of the row's name cell, in viewport coordinates. It needs a
    // laid-out grid, so the tests that click show the window and wait for it first.
    static void clickRow(TXMRP& w, int row) {
        const QRect at = w.StrGrid1->visualRect(w.StrGrid1->model()->index(row, 1));
        QTest::mouseClick(w.StrGrid1->viewport(), Qt::LeftButton, {}, at.center());
    }
    // Aims at the middle of the section, away from the edges, where a press could start a resize
    // instead of a sort.
    static void clickHeader(TXMRP& w, int section) {
        QHeaderView* header = w.StrGrid1->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Moves the current index without the mouse, so it also works in a window that was never
    // shown.
    static void selectRow(TXMRP& w, int row) {
        w.StrGrid1->setCurrentIndex(w.StrGrid1->model()->index(row, 1));
    }
    // What an input method hands over when a word is chosen.
    static void commitText(QLineEdit* edit, const QString& text) {
        // The event can live on the stack because sendEvent delivers it before returning;
        // postEvent would take ownership of it. The edit has handled the text by the time this
        // helper ends.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void streamColumnsFillInAndMarkDamage() {
        const Bytes sound = gz(filler(300));
        Bytes badCrc = gz(filler(400));
        // A gzip stream ends in eight bytes: the CRC-32, then the unpacked length, both
        // little-endian. Size minus 8 is the first CRC byte, so the length stays right and only
        // the CRC check can fail.
        badCrc[badCrc.size() - 8] ^= 0xFF;
        Bytes badLength = gz(filler(500));
        // Flips the lowest bit of the stored length: 500 becomes 501, while the data and its CRC
        // still agree.
        badLength[badLength.size() - 4] ^= 0x01;
        // Dropping six of the eight trailer bytes leaves the compressed data whole but ends the
        // stream in the middle of its CRC.
        const Bytes cutShort(sound.begin(), sound.end() - 6);
        Bytes trailing = gz(filler(200));
        trailing.insert(trailing.end(), {'x', 'y', 'z'});
        struct Row {
            Entry entry;
            QString stored, unpacked, reason;  // no reason: not marked
        };
        // The order matters: the cut below shortens the entry at the end, so past.bin must stay
        // last, and the edits further down address these rows by number.
        const std::vector<Row> rows = {
            {{"plain.txt", text("just text")}, "plain", "", ""},
            {{"sound.bin", sound}, "gzip", "300", ""},
            {{"crc.bin", badCrc}, "gzip", "", "gzip 資料損壞 (incorrect data check)"},
            {{"length.bin", badLength}, "gzip", "", "gzip 資料損壞 (incorrect length check)"},
            {{"cut.bin", cutShort}, "gzip", "", "gzip 資料不完整"},
            {{"trailing.bin", trailing}, "gzip", "200", "gzip 資料後有多餘位元組"},
            {{"past.bin", gz(filler(100))},
             "gzip",
             "",
             "讀不到資料 (runs past the end of the package)"},
        };
        std::vector<Entry> entries;
        for (const Row& row : rows)
            entries.push_back(row.entry);
        Bytes package = fixtures::makePackage(entries);
        package.resize(package.size() - 10);  // the last entry runs past the end

        TXMRP w;
        // The spy has to be attached before the load, or a signal sent early would go uncounted.
        QSignalSpy shown(&w, &TXMRP::streamChecksShown);
        w.LoadPackage(writePackage("health.mrp", package));
        // The grid is there at once; the two columns wait for the checks.
        QCOMPARE(column(w, 1).size(), int(rows.size()));
        QVERIFY(w.streamChecksPending());
        QCOMPARE(column(w, EntryModel::kStoredColumn), QStringList(int(rows.size()), QString()));
        // Processes events until the count is 1 or the wait times out, which gives the background
        // results a chance to arrive.
        QTRY_COMPARE(shown.count(), 1);
        QVERIFY(!w.streamChecksPending());

        QStringList headers;
        for (int c = 0; c < EntryModel::kColumns; ++c)
            headers << w.StrGrid1->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"No.", "FileName", "Offset", "Length", "unknown", "stored",
                                       "unpacked"}));
        for (int r = 0; r < int(rows.size()); ++r) {
            const Row& row = rows[std::size_t(r)];
            const QString name = QString::fromStdString(row.entry.name);
            QCOMPARE(cell(w, r, EntryModel::kStoredColumn), row.stored);
            QCOMPARE(cell(w, r, EntryModel::kUnpackedColumn), row.unpacked);
            const QModelIndex stored = w.StrGrid1->model()->index(r, EntryModel::kStoredColumn);
            const bool marked = !row.reason.isEmpty();
            QCOMPARE(!stored.data(Qt::DecorationRole).value<QIcon>().isNull(), marked);
            QCOMPARE(stored.data(Qt::ForegroundRole).isValid(), marked);
            QCOMPARE(cell(w, r, 1, Qt::ToolTipRole),
                     marked ? name + QLatin1Char('\n') + row.reason : name);
            // Column 1 is left out because its tip begins with the entry's name; the other columns
            // show the reason alone, or nothing for an unmarked row.
            for (int c : {0, 2, 3, 4, 5, 6})
                QCOMPARE(cell(w, r, c, Qt::ToolTipRole), row.reason);
        }

        // Changed rows: new content reads "?", kept content keeps its check wherever it moves.
        const auto answers = std::make_shared<UserAnswers>(UserAnswers::Unattended);
        w.setAnswers(answers);
        // The edits go from the bottom up, with the delete last, so the row numbers still match
        // the table above: 2 is crc.bin, 1 is sound.bin, 0 is plain.txt. Each answer is queued
        // before the command that asks for it.
        selectRow(w, 2);
        w.answers().addText(QStringLiteral("renamed.bin"));
        w.MI_RenameClick();
        selectRow(w, 1);
        fixtures::writeFile(path("new.bin").toStdString(), text("new"));
        w.answers().addFileNames({path("new.bin")});
        w.MI_ReplaceWithFileClick();
        selectRow(w, 0);
        w.MI_DeleteClick();
        w.answers().addFileNames({path("new.bin")});
        w.MI_AddFilesClick();
        QVERIFY(answers->told().empty());
        QCOMPARE(column(w, 1), QStringList({"sound.bin", "renamed.bin", "length.bin", "cut.bin",
                                            "trailing.bin", "past.bin", "new.bin"}));
        // The delete moved the replaced sound.bin up to row 0. Its new content has no known offset
        // yet, so this column reads "?" too.
        QCOMPARE(column(w, 2).first(), QStringLiteral("?"));
        QCOMPARE(column(w, EntryModel::kStoredColumn),
                 QStringList({"?", "gzip", "gzip", "gzip", "gzip", "gzip", "?"}));
        QCOMPARE(column(w, EntryModel::kUnpackedColumn),
                 QStringList({"?", "", "", "", "200", "", "?"}));
        // The renamed crc.bin went from row 2 to row 1 and took its damage reason along.
        QCOMPARE(cell(w, 1, 0, Qt::ToolTipRole), rows[2].reason);
        QCOMPARE(cell(w, 0, 0, Qt::ToolTipRole), QString());
    }

    void newPackageWhileCheckingShowsOnlyItsOwnChecks() {
        // Two packages with the same stored ranges, one of gzip streams, one plain: the first
        // one's checks must never land on the second's rows.
        std::vector<Entry> zipped, plain;
        for (int i = 0; i < 64; ++i) {
            const Bytes z = gz(filler(std::size_t(20000 + i)));
            zipped.push_back({"e" + std::to_string(i), z});
            plain.push_back({"e" + std::to_string(i), Bytes(z.size(), 0x41)});
        }
        const QString a = writePackage("zipped.mrp", zipped);
        const QString b = writePackage("plain.mrp", plain);
        TXMRP w;
        w.LoadPackage(a);
        w.LoadPackage(b);
        // Checking at once could pass before a late result of the first run had arrived; ending
        // the runs first makes sure such a result would show up as "gzip" below.
        w.finishStreamChecks();  // every run has ended and what it sent is handled
        QVERIFY(!w.streamChecksPending());
        QCOMPARE(column(w, EntryModel::kStoredColumn), QStringList(64, QStringLiteral("plain")));

        // And back: the zipped package's own checks arrive after the plain one's.
        w.LoadPackage(a);
        QTRY_VERIFY(!w.streamChecksPending());
        // Entry 63 was packed from 20000 + 63 bytes.
        QCOMPARE(cell(w, 63, EntryModel::kUnpackedColumn), QStringLiteral("20063"));
        w.LoadPackage(b);  // the window goes while this run works: it must wait for it
    }

    void filterFindsRowsAndActsOnThem() {
        TXMRP w;
        w.LoadPackage(writePackage("names.mrp", {{"Alpha.txt", text("alpha")},
                                                 {"beta.bin", text("beta")},
                                                 {"GAMMA.TXT", text("gamma")},
                                                 {"\xCD\xBC\xB1\xEA.bmp", text("picture")}}));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.MI_AutodoGUnZip->trigger();
        QCOMPARE(w.FilterEdit->placeholderText(), QStringLiteral("篩選檔名"));
        QVERIFY(w.FilterEdit->isClearButtonEnabled());

        QTest::keyClicks(w.FilterEdit, QStringLiteral("tXt"));
        QCOMPARE(column(w, 1), QStringList({"Alpha.txt", "GAMMA.TXT"}));
        // The number column keeps the package position, so the filtered rows read 1 and 3 rather
        // than 1 and 2.
        QCOMPARE(column(w, 0), QStringList({"1", "3"}));
        clickRow(w, 1);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: GAMMA.TXT"));
        // The 26 characters are the offset part, 12 long, and the five bytes of "gamma" in hex, 14
        // long.
        QCOMPARE(w.Memo1->lineText(0).left(26), QStringLiteral("$00000000 - 67 61 6D 6D-61"));
        QTest::keyClick(w.StrGrid1, Qt::Key_Up);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: Alpha.txt"));

        // Save entry as takes the current row's entry.
        selectRow(w, 1);
        w.answers().addFileName(path("saved.txt"));
        w.MI_SaveEntryAsClick();
        // Displayed row 1 is package row 2. Taking the displayed row as a package index would have
        // saved "beta" instead.
        QCOMPARE(fixtures::readFile(path("saved.txt").toStdString()), text("gamma"));

        // A rename keeps the renamed row current while the filter still shows it.
        w.answers().addText(QStringLiteral("gamma2.txt"));
        w.MI_RenameClick();
        QCOMPARE(column(w, 1), QStringList({"Alpha.txt", "gamma2.txt"}));
        // EntryAt gives the zero-based package index behind a displayed row, here 2 for displayed
        // row 1.
        QCOMPARE(EntryAt(w.StrGrid1->currentIndex()), std::optional<std::size_t>(2));
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: gamma2.txt"));

        QTest::keyClick(w.FilterEdit, Qt::Key_Escape);
        QVERIFY(w.FilterEdit->text().isEmpty());
        QCOMPARE(w.StrGrid1->model()->rowCount(), 4);

        // Chinese comes in through the input method.
        commitText(w.FilterEdit, QStringLiteral("图标"));
        QCOMPARE(w.FilterEdit->text(), QStringLiteral("图标"));
        // The name is stored as GBK bytes and the filter text is Unicode, so the match has to be
        // made on the decoded name.
        QCOMPARE(column(w, 0), QStringList({"4"}));
        clickRow(w, 0);
        QCOMPARE(w.Label1->text(), QStringLiteral("檔名: 图标.bmp"));
        QTest::keyClick(w.FilterEdit, Qt::Key_Escape);
        QCOMPARE(w.StrGrid1->model()->rowCount(), 4);
    }

    void sortedRowsKeepTheirEntries() {
        // Extras and sizes that sort differently as numbers and as texts.
        TXMRP w;
        // The third value fills the "unknown" column. Sorted as signed numbers it gives b, a, c, d
        // (-1, 5, 10, 200). As unsigned numbers b would come last, and as texts a would, since "5"
        // follows "200".
        w.LoadPackage(writePackage("sort.mrp", {{"a", text("aaaa"), 5},
                                                {"b", gz(filler(1000)), std::uint32_t(-1)},
                                                {"c", gz(filler(90)), 10},
                                                {"d", text("dd"), 200}}));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The sort by unpacked size below needs the results, so the checks must be in before any
        // header is clicked.
        QTRY_VERIFY(!w.streamChecksPending());
        w.MI_AutodoGUnZip->trigger();
        QCOMPARE(w.StrGrid1->horizontalHeader()->sortIndicatorSection(), -1);

        clickHeader(w, 4);  // "unknown", ascending
        QCOMPARE(column(w, 1), QStringList({"b", "a", "c", "d"}));
        clickHeader(w, 4);  // descending
        QCOMPARE(column(w, 1), QStringList({"d", "c", "a", "b"}));
        clickHeader(w, 4);  // package order again
        QCOMPARE(column(w, 1), QStringList({"a", "b", "c", "d"}));
        clickHeader(w, EntryModel::kUnpackedColumn);
        // As texts "1000" would come before "90"; the empty cells of the plain entries sort
        // lowest.
        QCOMPARE(column(w, EntryModel::kUnpackedColumn), QStringList({"", "", "90", "1000"}));
        clickHeader(w, EntryModel::kUnpackedColumn);
        // Only the first two rows are compared, because a and d both have an empty cell and their
        // order between themselves is left open.
        QCOMPARE(column(w, 1).mid(0, 2), QStringList({"b", "c"}));

        // Inspection, rename and delete reach the entry the row shows.
        clickRow(w, 0);
        QVERIFY(w.Label1->text().startsWith(QStringLiteral("檔名: b (")));
        QTest::keyClick(w.StrGrid1, Qt::Key_Down);
        QVERIFY(w.Label1->text().startsWith(QStringLiteral("檔名: c (")));
        w.answers().addText(QStringLiteral("z"));
        w.MI_RenameClick();
        // The sorted view shows c in row 1, but the rename must land on package row 2.
        QCOMPARE(w.editPlan().rows()[2].item.Name, std::string("z"));
        QCOMPARE(cell(w, 1, 1), QStringLiteral("z"));
        QCOMPARE(EntryAt(w.StrGrid1->currentIndex()), std::optional<std::size_t>(2));

        // The first two rows of the sorted view are b and z: both go, a and d stay.
        w.StrGrid1->selectionModel()->select(
            QItemSelection(w.StrGrid1->model()->index(0, 0), w.StrGrid1->model()->index(1, 6)),
            QItemSelectionModel::ClearAndSelect);
        w.MI_DeleteClick();
        // The displayed rows 0 and 1 are package rows 1 and 2. Deleting by displayed number would
        // have removed a and b and left z and d.
        QCOMPARE(w.editPlan().rows().size(), std::size_t(2));
        QCOMPARE(w.editPlan().rows()[0].item.Name, std::string("a"));
        QCOMPARE(w.editPlan().rows()[1].item.Name, std::string("d"));
    }

    void streamsPastTheBudgetSayNotChecked() {
        // The checks ran out of budget after the first stream: the second is unchecked, and the
        // grid says so instead of leaving the cell empty as if it were still to come.
        const QString file =
            writePackage("budget.mrp", {{"a", gz(filler(300)), 0}, {"b", gz(filler(400)), 0}});
        const pakscope::LoadedPackage loaded = pakscope::LoadPackageFile(file.toStdString());
        const pakscope::roundtrip::EditPlan plan =
            pakscope::roundtrip::EditPlan::Of(file.toStdString(), loaded);
        // The results are written by hand, one per entry, so the budget case is reached without a
        // package large enough to exhaust it.
        std::vector<pakscope::health::StreamCheck> checks(2);
        checks[0].stored = pakscope::health::Stored::Gzip;
        checks[0].unpacked = 300;
        checks[1].stored = pakscope::health::Stored::Gzip;
        checks[1].state = pakscope::health::CheckState::BudgetReached;

        EntryModel model;
        // The model is given a pointer to the plan. The plan is declared before the model and so
        // is destroyed after it.
        model.setPlan(&plan, EntryModel::Checks::Drop);
        model.setChecks(loaded.catalogue.entries, checks);
        const auto at = [&](int row, int role) {
            return model.index(row, EntryModel::kUnpackedColumn).data(role).toString();
        };
        QCOMPARE(at(0, Qt::DisplayRole), QStringLiteral("300"));
        QCOMPARE(at(1, Qt::DisplayRole), QStringLiteral("not checked"));
        QCOMPARE(at(1, Qt::ToolTipRole), QStringLiteral("not checked: budget reached"));
        // An unchecked stream is not a damaged one, so its name cell carries no icon.
        QVERIFY(model.index(1, 1).data(Qt::DecorationRole).isNull());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(EntryGridTest)
#include "test_entrygrid.moc"
