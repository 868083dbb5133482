// pakscope-debugview: the debugging viewer window; also prints every received line.
#include "debugview.h"
#include "quitonsignal.h"

#include "i18n/language.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* kHelp =
    "usage: pakscope-debugview [--lang LANG] | --help | --version\n"
    "\n"
    "  show the diagnostic lines that pakscope and pakscope-cli send while they\n"
    "  build a package, and print each line on standard output\n"
    "\n"
    "  --lang LANG       the window's language: zh, zh_CN, zh_TW or en; without it\n"
    "                    the language chosen in pakscope's Option menu\n"
    "  -h, --help        print this help\n"
    "  -v, --version     print the version\n";

const QString kLang = QStringLiteral("lang");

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
    parser.addOption(QCommandLineOption(kLang, QString(), QStringLiteral("LANG")));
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

// The language asked for with --lang, once the toolkit has taken its own options; nothing when
// the choice is unknown (after saying so).
std::optional<QString> askedLanguage(const QStringList& args) {
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(kLang, QString(), QStringLiteral("LANG")));
    (void)parser.parse(args);
    const QString asked = parser.value(kLang);
    if (!asked.isEmpty() && !pakscope::i18n::Languages().contains(asked)) {
        std::fprintf(stderr, "pakscope-debugview: unknown language '%s': choose %s\n",
                     asked.toLocal8Bit().constData(),
                     pakscope::i18n::Languages().join(QStringLiteral(", ")).toUtf8().constData());
        return std::nullopt;
    }
    return asked;
}

}  // namespace

int main(int argc, char** argv) {
    if (answered(argc, argv)) return 0;
    QApplication app(argc, argv);
    const std::optional<QString> language = askedLanguage(QApplication::arguments());
    if (!language) return 2;
    (void)pakscope::i18n::StartLanguage(pakscope::i18n::UserSettingsFile(), *language);
    pakscope::debugview::QuitOnTerminationSignals(app);
    pakscope::TDebugSu window;
    std::string error;
    if (!window.Publish(&error)) {
        std::fprintf(stderr, "pakscope-debugview: cannot publish the window: %s\n", error.c_str());
        return 1;
    }
    // The first choice of folder was passed over (another user's, a link): say where it is.
    if (const std::string& note = window.server().folderNote(); !note.empty())
        std::fprintf(stderr, "pakscope-debugview: %s\n", note.c_str());
    window.show();
    return app.exec();
}
