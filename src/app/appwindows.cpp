#include "appwindows.h"

AppWindows::AppWindows() : Extr(&XMRP), HdrInfo(&XMRP), NewMRP(&HdrInfo, &XMRP) {
    XMRP.onExtractFiles = [this] { Extr.ShowExtractDialog(); };
    XMRP.onPackageLoaded = [this] {
        Extr.setPackage(&XMRP.package(), XMRP.currentPackagePath());
        Extr.packageChanged();
    };
    XMRP.onSaveToNewPackage = [this] { NewMRP.StartComposition(); };
}

void AppWindows::show() {
    XMRP.show();
}
