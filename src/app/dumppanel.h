#pragma once
// The main window's lower half (Panel2): the "gzip extract !" button and the label of the shown
// entry in a row at the top, the views of the entry below them (the dump, and beside it in
// another tab the text view, which EntryInspector adds), the status bar at the bottom. The
// views and the status bar follow the panel's size; the rest keeps its place.

#include <QWidget>

#include <array>

class HexMemo;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;

class DumpPanel : public QWidget {
public:
    explicit DumpPanel(QWidget* parent = nullptr);

    QPushButton* button = nullptr;
    QLabel* label = nullptr;
    QTabWidget* views = nullptr;  // the dump is its first tab
    HexMemo* dump = nullptr;
    QStatusBar* statusBar = nullptr;
    std::array<QLabel*, 6> statusPanels{};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
};
