#pragma once
// The program's four windows, created in their order and wired together: the main window
// first, then the extraction dialog, the header editor and the builder, all three hidden.
// The File menu shows the extraction dialog and starts a composition in the builder; the
// extraction dialog follows each package the main window loads.

#include "builder/ui/hdrinfo.h"
#include "builder/ui/newmrp.h"
#include "extract/ui/extr.h"
#include "xmrp.h"

class AppWindows {
public:
    AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the main window; closing it ends the program.
    void show();

    // Destroyed in reverse order: the secondary windows before the main window that owns them.
    TXMRP XMRP;
    TExtr Extr;
    THdrInfo HdrInfo;
    TNewMRP NewMRP;
};
