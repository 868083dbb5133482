// The entry grid: its rows, its column widths, and the mouse and keys that pick an entry.

#include "xmrp.h"

#include "entrygrid.h"
#include "entrymodel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>

namespace {
constexpr int kGridWidths[EntryModel::kColumns] = {24, 128, 80, 80, 64, 52, 64};
constexpr int kNumberColumns[] = {
    0, 2, 3, 4, EntryModel::kStoredColumn, EntryModel::kUnpackedColumn};
// Narrowest a number column or, with a package open, the name column gets from the fitting;
// the room a header needs around its text (the style sheet's padding and border, and a
// little air).
constexpr int kMinNumberWidth = 24;
constexpr int kMinNameWidth = 80;
constexpr int kHeaderPadding = 2 * 2 + 2 + 4;
}  // namespace

void TXMRP::buildGrid() {
    // The filter box above the grid: rows whose name holds its text, in any case; Esc empties it.
    FilterEdit = new QLineEdit;
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setClearButtonEnabled(true);
    FilterEdit->installEventFilter(this);

    StrGrid1 = new EntryGrid;
    StrGrid1->setObjectName(QStringLiteral("StrGrid1"));
    m_entries = new EntryModel(StrGrid1);
    // The view sees the rows through a proxy that filters and sorts them; a row's entry is
    // always read with EntryAt, never from its place in the view.
    m_shownRows = new QSortFilterProxyModel(StrGrid1);
    m_shownRows->setSourceModel(m_entries);
    m_shownRows->setSortRole(EntryModel::SortRole);
    m_shownRows->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_shownRows->setFilterKeyColumn(1);
    m_shownRows->setFilterCaseSensitivity(Qt::CaseInsensitive);
    StrGrid1->setModel(m_shownRows);
    connect(FilterEdit, &QLineEdit::textChanged, m_shownRows,
            &QSortFilterProxyModel::setFilterFixedString);

    StrGrid1->verticalHeader()->hide();
    StrGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StrGrid1->setShowGrid(true);
    StrGrid1->setWordWrap(false);
    StrGrid1->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = StrGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setTextElideMode(Qt::ElideRight);
    // A click on a header sorts by that column, a third click returns to the package's order,
    // in which the grid starts.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorClearable(true);
    StrGrid1->setSortingEnabled(true);
    // The view sorts first (it connected first); the row the user was on stays in sight.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] {
        if (const QModelIndex current = StrGrid1->currentIndex(); current.isValid())
            StrGrid1->scrollTo(current);
    });
    StrGrid1->verticalHeader()->setDefaultSectionSize(24);
    for (int c = 0; c < EntryModel::kColumns; ++c)
        StrGrid1->setColumnWidth(c, kGridWidths[c]);
    StrGrid1->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_fittingColumns) m_userSizedColumns = true;
    });
    connect(StrGrid1, &EntryGrid::mouseMoved, this, &TXMRP::recordMS_XY);
    connect(StrGrid1, &EntryGrid::clickedAt, this, [this](int, int) { checkThisFile(); });
    connect(StrGrid1, &EntryGrid::keyboardMoved, this, &TXMRP::inspectCell);
    // The context menu acts on the row under the pointer (or on the selection it lies in).
    StrGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StrGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex cell = StrGrid1->indexAt(at);
        if (cell.isValid() && !StrGrid1->selectionModel()->isSelected(cell))
            StrGrid1->setCurrentIndex(cell);
        updateEditItems();
        GridMenu->popup(StrGrid1->viewport()->mapToGlobal(at));
    });
}

void TXMRP::fitGridColumns() {
    m_userSizedColumns = false;
    fitColumnsToWidth();
}

void TXMRP::fitColumnsToWidth() {
    // With a package open, the number columns are as wide as their longest text, and as their
    // header's where the grid has the room; else a header is cut short (its tip tells it
    // whole). The name column takes the rest of the grid's width: a longer name is cut in the
    // middle, keeping its extension in sight; its cell's tip and a wider column show it whole.
    // Once the user drags a column the widths are left alone until the next package.
    if (m_userSizedColumns) return;
    m_fittingColumns = true;
    const int room = StrGrid1->viewport()->width();
    if (!CurrentPackagePath.isEmpty()) {
        QHeaderView* header = StrGrid1->horizontalHeader();
        const QFontMetrics headerText(header->font());
        int content[EntryModel::kColumns] = {};
        int labelled[EntryModel::kColumns] = {};
        int allContent = 0, allLabelled = 0;
        for (int c : kNumberColumns) {
            content[c] = std::max(kMinNumberWidth, StrGrid1->sizeHintForColumn(c));
            const QString label = m_shownRows->headerData(c, Qt::Horizontal).toString();
            labelled[c] =
                std::max(content[c], headerText.horizontalAdvance(label) + kHeaderPadding);
            allContent += content[c];
            allLabelled += labelled[c];
        }
        // The room the headers can have beyond their numbers, each its share when short.
        const int wanted = allLabelled - allContent;
        const int spare = std::clamp(room - kMinNameWidth - allContent, 0, wanted);
        for (int c : kNumberColumns) {
            const int more = labelled[c] - content[c];
            StrGrid1->setColumnWidth(c, content[c] + (wanted ? more * spare / wanted : 0));
        }
    }
    int others = 0;
    for (int c : kNumberColumns)
        others += StrGrid1->columnWidth(c);
    const int nameMin = CurrentPackagePath.isEmpty() ? kGridWidths[1] : kMinNameWidth;
    StrGrid1->setColumnWidth(1, std::max(nameMin, room - others));
    m_fittingColumns = false;
}

void TXMRP::recordMS_XY(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
}

void TXMRP::checkThisFile() {
    // The entry under the last recorded mouse position.
    inspectCell(StrGrid1->indexAt(QPoint(m_mouseX, m_mouseY)));
}

void TXMRP::inspectCell(const QModelIndex& cell) {
    // Anything but an entry's row (the header, the empty rows at start, below the last row)
    // is ignored.
    if (const std::optional<std::size_t> entry = EntryAt(cell)) inspectEntry(*entry);
}
