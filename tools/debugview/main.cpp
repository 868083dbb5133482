// pakscope-debugview: the debugging viewer window; also prints every received line.
#include "debugview.h"
#include "quitonsignal.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

constexpr const char* kHelp =
    "usage: pakscope-debugview [--help | --version]\n"
    "\n"
    "  show the diagnostic lines that pakscope and pakscope-cli send while they\n"
    "  build a package, and print each line on standard output\n"
    "\n"
    "  -h, --help        print this help\n"
    "  -v, --version     print the version\n";

// --help and --version are answered before the window system is asked for. Other words are
// left to QApplication, which takes its own options (-platform NAME, ...).
bool answered(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(
        QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    (void)parser.parse(args);
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kHelp, stdout);
        return true;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs("pakscope-debugview " PAKSCOPE_VERSION "\n", stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answered(argc, argv)) return 0;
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
