#include "appwindows.h"
#include "commandline.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QTextStream out(stdout), err(stderr);
    if (const auto status = AnswerCommandLine(RawArguments(argc, argv), false, out, err))
        return *status;
    QApplication app(argc, argv);
    if (const auto status = AnswerCommandLine(QApplication::arguments(), true, out, err))
        return *status;
    AppWindows windows;
    windows.show();
    return app.exec();
}
