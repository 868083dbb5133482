#include "xmrp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TXMRP window;
    window.show();
    return app.exec();
}
