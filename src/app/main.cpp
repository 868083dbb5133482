#include "xmrp.h"

#include "builder/ui/hdrinfo.h"
#include "builder/ui/newmrp.h"
#include "extract/ui/extr.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TXMRP XMRP;
    TExtr Extr(&XMRP);
    THdrInfo HdrInfo(&XMRP);
    TNewMRP NewMRP(&HdrInfo, &XMRP);
    XMRP.onExtractFiles = [&] { Extr.ShowExtractDialog(); };
    XMRP.onPackageLoaded = [&] {
        Extr.setPackage(&XMRP.package(), XMRP.currentPackagePath());
        Extr.packageChanged();
    };
    XMRP.onSaveToNewPackage = [&] { NewMRP.StartComposition(); };
    XMRP.show();
    return app.exec();
}
