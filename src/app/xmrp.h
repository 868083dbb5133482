#pragma once

#include <QMainWindow>

// The main window.
class TXMRP : public QMainWindow {
    Q_OBJECT
public:
    explicit TXMRP(QWidget* parent = nullptr);
};
