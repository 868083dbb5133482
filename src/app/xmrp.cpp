#include "xmrp.h"

TXMRP::TXMRP(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("XMRP"));
    setWindowTitle(QStringLiteral("Pakscope v" PAKSCOPE_VERSION));
    setGeometry(30, 2, 892, 749);
}
