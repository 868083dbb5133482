#include "entrygrid.h"

#include <QKeyEvent>
#include <QMouseEvent>

EntryGrid::EntryGrid(QWidget* parent) : QTableWidget(parent) { setMouseTracking(true); }

void EntryGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p.x(), p.y());
    QTableWidget::mouseMoveEvent(event);
}

void EntryGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p.x(), p.y());
    emit clickedAt(p.x(), p.y());
}

void EntryGrid::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) emit keyboardRowChanged(currentRow());
}
