#include "entrygrid.h"

#include <QKeyEvent>
#include <QMouseEvent>

EntryGrid::EntryGrid(QWidget* parent) : QTableView(parent) {
    setMouseTracking(true);
}

void EntryGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p.x(), p.y());
    QTableView::mouseMoveEvent(event);
}

void EntryGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    emit mouseMoved(p.x(), p.y());
    emit clickedAt(p.x(), p.y());
}

void EntryGrid::keyPressEvent(QKeyEvent* event) {
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    if (now.isValid() && now.row() != before) emit keyboardMoved(now);
}
