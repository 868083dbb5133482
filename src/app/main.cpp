/*
 * Answers the command line from the raw arguments before a QApplication exists, then again from
 * Qt's arguments, and opens the windows only if neither gives an exit status.
 */
#include "appwindows.h"
#include "commandline.h"

#include "i18n/language.h"

#include <QApplication>

int main(int argc, char** argv) {
    QTextStream out(stdout), err(stderr);
    if (const auto status = AnswerCommandLine(RawArguments(argc, argv), false, out, err))
        return *status;
    QApplication app(argc, argv);
    StartOptions options;
    if (const auto status = AnswerCommandLine(QApplication::arguments(), true, out, err, &options))
        return *status;
    return RunWindows(options, pakscope::i18n::UserSettingsFile());
}
