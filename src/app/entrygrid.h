#pragma once
// The entry grid (StrGrid1): the rows of the edit plan through a proxy that filters them by the
// filter box's text and sorts them by a clicked header, the widths of the columns, and the
// mouse and keys that pick an entry. A row's entry is always read with EntryAt, never from its
// place in the view.

#include "entrymodel.h"

#include <QTableView>

#include <optional>
#include <vector>

class QLineEdit;
class QSortFilterProxyModel;

class EntryGrid : public QTableView {
    Q_OBJECT
public:
    explicit EntryGrid(QWidget* parent = nullptr);

    // The box whose text picks the rows shown (those whose name holds it, in any case); Esc in
    // the box empties it.
    void setFilterBox(QLineEdit* box);
    // Shows the plan's rows (nothing: the two empty rows of the start) and fits the columns to
    // them; the plan must outlive the grid or the next call.
    void setPlan(const pakscope::roundtrip::EditPlan* plan,
                 EntryModel::Checks checks = EntryModel::Checks::Keep);
    // The stream checks of the open package, in catalogue order.
    void setChecks(std::span<const pakscope::EntryRecord> entries,
                   std::vector<pakscope::health::StreamCheck> checks);
    // The headers and words again in the application's language, and the widths to fit them.
    void retranslate();

    // The plan row of the current cell, and of every selected cell (else the current row),
    // in plan order.
    [[nodiscard]] std::optional<std::size_t> currentRow() const;
    [[nodiscard]] std::vector<std::size_t> selectedRows() const;
    // Makes the plan row the current one, emptying the filter when `reveal` and the filter hides
    // it; false when the row is not shown.
    bool showRow(std::size_t row, bool reveal);

    // Width a column needs for its widest cell text.
    using QTableView::sizeHintForColumn;

public slots:
    // Records the mouse position in the grid's cells (the design's SaveMsXY), and picks the
    // entry under the last recorded position.
    void recordMS_XY(int x, int y);
    void checkThisFile();

signals:
    // An entry picked with the mouse or reached with the keys: its plan row.
    void entryChosen(std::size_t row);
    // The context menu is wanted at `global`; the row under the pointer is the current one.
    void menuWanted(const QPoint& global);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widths for the plan just shown; once the user drags a column they are left alone
    // until the next package.
    void fitColumns();
    void fitColumnsToWidth();
    void chooseCell(const QModelIndex& cell);

    EntryModel* m_entries = nullptr;               // the plan's rows
    QSortFilterProxyModel* m_shownRows = nullptr;  // m_entries filtered and sorted
    QLineEdit* m_filterBox = nullptr;
    const pakscope::roundtrip::EditPlan* m_plan = nullptr;
    int m_mouseX = 0;
    int m_mouseY = 0;
    bool m_fittingColumns = false;    // the grid, not the user, is sizing columns
    bool m_userSizedColumns = false;  // the user dragged a column
};
