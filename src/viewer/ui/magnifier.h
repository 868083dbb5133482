#pragma once
// The magnifier window: 31 x 31 pixels around the mouse, each shown as a 16 x 16 block.

#include <QImage>
#include <QWidget>

class QLabel;

class MagnifierWindow : public QWidget {
    Q_OBJECT
public:
    explicit MagnifierWindow(QWidget* owner);

    QImage MagnifierBitmap;  // 32 x 32, RGB888, white when new
    QLabel* MagnifierImage = nullptr;

    // Shows MagnifierBitmap in the box, stretched without smoothing, and repaints at once.
    void showBitmap();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
};
