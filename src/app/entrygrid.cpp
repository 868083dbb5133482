#include "entrygrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {
constexpr int kGridWidths[EntryModel::kColumns] = {24, 128, 80, 80, 64, 52, 64};
constexpr int kNameColumn = 1;
constexpr int kNumberColumns[] = {
    0, 2, 3, 4, EntryModel::kStoredColumn, EntryModel::kUnpackedColumn};
// Narrowest a number column or, with a package open, the name column gets from the fitting;
// the room a header needs around its text (the style sheet's padding and border, and a
// little air).
constexpr int kMinNumberWidth = 24;
constexpr int kMinNameWidth = 80;
constexpr int kHeaderPadding = 2 * 2 + 2 + 4;
}  // namespace

EntryGrid::EntryGrid(QWidget* parent) : QTableView(parent) {
    setMouseTracking(true);
    m_entries = new EntryModel(this);
    m_shownRows = new QSortFilterProxyModel(this);
    m_shownRows->setSourceModel(m_entries);
    m_shownRows->setSortRole(EntryModel::SortRole);
    m_shownRows->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_shownRows->setFilterKeyColumn(kNameColumn);
    m_shownRows->setFilterCaseSensitivity(Qt::CaseInsensitive);
    setModel(m_shownRows);

    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setTextElideMode(Qt::ElideRight);
    // A click on a header sorts by that column, a third click returns to the package's order,
    // in which the grid starts.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorClearable(true);
    setSortingEnabled(true);
    // The view sorts first (it connected first); the row the user was on stays in sight.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] {
        if (const QModelIndex current = currentIndex(); current.isValid()) scrollTo(current);
    });
    verticalHeader()->setDefaultSectionSize(24);
    for (int c = 0; c < EntryModel::kColumns; ++c)
        setColumnWidth(c, kGridWidths[c]);
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_fittingColumns) m_userSizedColumns = true;
    });
    // The context menu acts on the row under the pointer (or on the selection it lies in).
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex cell = indexAt(at);
        if (cell.isValid() && !selectionModel()->isSelected(cell)) setCurrentIndex(cell);
        emit menuWanted(viewport()->mapToGlobal(at));
    });
}

void EntryGrid::setFilterBox(QLineEdit* box) {
    m_filterBox = box;
    box->setClearButtonEnabled(true);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, m_shownRows,
            &QSortFilterProxyModel::setFilterFixedString);
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filterBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_filterBox->clear();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void EntryGrid::setPlan(const pakscope::roundtrip::EditPlan* plan, EntryModel::Checks checks) {
    m_plan = plan;
    setUpdatesEnabled(false);
    m_entries->setPlan(plan, checks);
    fitColumns();
    setUpdatesEnabled(true);
}

void EntryGrid::setChecks(std::span<const pakscope::EntryRecord> entries,
                          std::vector<pakscope::health::StreamCheck> checks) {
    m_entries->setChecks(entries, std::move(checks));
    fitColumnsToWidth();
}

void EntryGrid::retranslate() {
    m_entries->retranslate();
    if (m_plan) fitColumnsToWidth();
}

std::optional<std::size_t> EntryGrid::currentRow() const {
    const std::optional<std::size_t> row = EntryAt(currentIndex());
    return row && m_plan && *row < m_plan->rows().size() ? row : std::nullopt;
}

std::vector<std::size_t> EntryGrid::selectedRows() const {
    std::vector<std::size_t> rows;
    if (const QItemSelectionModel* selection = selectionModel())
        for (const QModelIndex& cell : selection->selectedIndexes())
            if (const std::optional<std::size_t> row = EntryAt(cell)) rows.push_back(*row);
    if (rows.empty())
        if (const std::optional<std::size_t> row = currentRow()) rows.push_back(*row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool EntryGrid::showRow(std::size_t row, bool reveal) {
    const auto shown = [&] {
        return m_shownRows->mapFromSource(m_entries->index(int(row), kNameColumn));
    };
    QModelIndex cell = shown();
    if (!cell.isValid() && reveal && m_filterBox) {
        m_filterBox->clear();
        cell = shown();
    }
    if (!cell.isValid()) return false;
    setCurrentIndex(cell);
    if (reveal) scrollTo(cell);
    return true;
}

void EntryGrid::fitColumns() {
    m_userSizedColumns = false;
    fitColumnsToWidth();
}

void EntryGrid::fitColumnsToWidth() {
    // With a package open, the number columns are as wide as their longest text, and as their
    // header's where the grid has the room; else a header is cut short (its tip tells it
    // whole). The name column takes the rest of the grid's width: a longer name is cut in the
    // middle, keeping its extension in sight; its cell's tip and a wider column show it whole.
    if (m_userSizedColumns) return;
    m_fittingColumns = true;
    const int room = viewport()->width();
    if (m_plan) {
        const QFontMetrics headerText(horizontalHeader()->font());
        int content[EntryModel::kColumns] = {};
        int labelled[EntryModel::kColumns] = {};
        int allContent = 0, allLabelled = 0;
        for (int c : kNumberColumns) {
            content[c] = std::max(kMinNumberWidth, sizeHintForColumn(c));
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
            setColumnWidth(c, content[c] + (wanted ? more * spare / wanted : 0));
        }
    }
    int others = 0;
    for (int c : kNumberColumns)
        others += columnWidth(c);
    const int nameMin = m_plan ? kMinNameWidth : kGridWidths[kNameColumn];
    setColumnWidth(kNameColumn, std::max(nameMin, room - others));
    m_fittingColumns = false;
}

bool EntryGrid::viewportEvent(QEvent* event) {
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) fitColumnsToWidth();
    return handled;
}

void EntryGrid::recordMS_XY(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
}

void EntryGrid::checkThisFile() {
    chooseCell(indexAt(QPoint(m_mouseX, m_mouseY)));
}

void EntryGrid::chooseCell(const QModelIndex& cell) {
    // Anything but an entry's row (the header, the empty rows at start, below the last row)
    // is ignored.
    if (const std::optional<std::size_t> row = EntryAt(cell)) emit entryChosen(*row);
}

void EntryGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    recordMS_XY(p.x(), p.y());
    QTableView::mouseMoveEvent(event);
}

void EntryGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    recordMS_XY(p.x(), p.y());
    checkThisFile();
}

void EntryGrid::keyPressEvent(QKeyEvent* event) {
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    if (now.isValid() && now.row() != before) chooseCell(now);
}
