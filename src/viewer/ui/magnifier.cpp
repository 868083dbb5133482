#include "magnifier.h"

#include <QLabel>
#include <QPixmap>

#include "viewer/magnifier.h"

MagnifierWindow::MagnifierWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool), MagnifierBitmap(pakscope::viewer::NewMagnifierBitmap()) {
    setObjectName(QStringLiteral("MagnifierForm"));
    setWindowTitle(QStringLiteral("放大鏡"));
    // Room for the 512 x 512 box and its 8-pixel margins; the owner places the window.
    resize(528, 528);
    MagnifierImage = new QLabel(this);
    MagnifierImage->setObjectName(QStringLiteral("MagnifierImage"));
    MagnifierImage->setGeometry(8, 8, 512, 512);
    showBitmap();
}

void MagnifierWindow::showBitmap() {
    // Pixel replication: every bitmap pixel becomes a sharp 16 x 16 block.
    MagnifierImage->setPixmap(
        QPixmap::fromImage(pakscope::viewer::StretchMagnifier(MagnifierBitmap)));
    MagnifierImage->repaint();
}
