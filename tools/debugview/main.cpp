// pakscope-debugview: the debugging viewer window; also prints every received line.
#include "debugview.h"
#include "quitonsignal.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pakscope::debugview::QuitOnTerminationSignals(app);
    pakscope::TDebugSu window;
    std::string error;
    if (!window.Publish(&error)) {
        std::fprintf(stderr, "pakscope-debugview: cannot publish the window: %s\n", error.c_str());
        return 1;
    }
    window.show();
    return app.exec();
}
