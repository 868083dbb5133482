#pragma once
// The picture box: shows a pixmap unscaled from its top-left corner and reports mouse moves
// in its own pixel coordinates and double clicks.

#include <QLabel>
#include <QMouseEvent>

class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr) : QLabel(parent) {
        setMouseTracking(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

signals:
    void mouseMoved(int x, int y);
    void doubleClicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        emit mouseMoved(p.x(), p.y());
        QLabel::mouseMoveEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        emit doubleClicked();
        QLabel::mouseDoubleClickEvent(event);
    }
};
