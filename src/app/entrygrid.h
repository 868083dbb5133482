#pragma once
// The entry grid: reports mouse moves and clicks in its own cell coordinates, and rows
// reached with the keyboard.

#include <QTableWidget>

class EntryGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit EntryGrid(QWidget* parent = nullptr);

    // Width a column needs for its widest cell text.
    using QTableWidget::sizeHintForColumn;

signals:
    void mouseMoved(int x, int y);
    void clickedAt(int x, int y);
    void keyboardRowChanged(int row);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
