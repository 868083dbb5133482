#pragma once
// The entry grid: reports mouse moves and clicks in its own cell coordinates, and cells
// reached with the keyboard.

#include <QTableView>

class EntryGrid : public QTableView {
    Q_OBJECT
public:
    explicit EntryGrid(QWidget* parent = nullptr);

    // Width a column needs for its widest cell text.
    using QTableView::sizeHintForColumn;

signals:
    void mouseMoved(int x, int y);
    void clickedAt(int x, int y);
    void keyboardMoved(const QModelIndex& current);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
