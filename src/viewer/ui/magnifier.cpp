#include "magnifier.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

#include "viewer/magnifier.h"

MagnifierWindow::MagnifierWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool), MagnifierBitmap(pakscope::viewer::NewMagnifierBitmap()) {
    setObjectName(QStringLiteral("MagnifierForm"));
    // Room for the 512 x 512 box and its 8-pixel margins; the owner places the window.
    resize(528, 528);
    MagnifierImage = new QLabel(this);
    MagnifierImage->setObjectName(QStringLiteral("MagnifierImage"));
    MagnifierImage->setGeometry(8, 8, 512, 512);
    showBitmap();
    retranslateUi();
}

void MagnifierWindow::retranslateUi() {
    setWindowTitle(tr("放大鏡"));
}

void MagnifierWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void MagnifierWindow::showBitmap() {
    // Pixel replication: every bitmap pixel becomes a sharp 16 x 16 block.
    MagnifierImage->setPixmap(
        QPixmap::fromImage(pakscope::viewer::StretchMagnifier(MagnifierBitmap)));
    MagnifierImage->repaint();
}
