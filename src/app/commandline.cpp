/*
 * Turns argv into strings and decides from them whether the program ends at once, with a status,
 * or goes on to its windows. The same function serves both passes: help and version are looked at
 * first in each, while errors and the values for StartOptions count only in the second. Status 0
 * follows an answer on `out`, 2 a message on `err`.
 */
#include "commandline.h"

#include "i18n/language.h"

#include <QCommandLineParser>
#include <QFile>

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

std::optional<int> AnswerCommandLine(const QStringList& arguments, bool qtOptionsRemoved,
                                     QTextStream& out, QTextStream& err, StartOptions* options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Inspect, extract, change and build MRP packages in a window.\n"
                       "PACKAGE, when given, is opened at start."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("Show the windows in LANG: zh (Chinese as designed, both scripts), zh_CN "
                       "(Simplified Chinese), zh_TW (Traditional Chinese) or en (English). "
                       "Without it the language chosen in the Option menu is used."),
        QStringLiteral("LANG"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(lang);
    parser.addPositionalArgument(QStringLiteral("PACKAGE"), QStringLiteral("The package to open."),
                                 QStringLiteral("[PACKAGE]"));
    // parse() only reports failure, where process() would print and exit by itself. The result is
    // kept for later, so that --help is answered even beside an unknown option.
    const bool parsed = parser.parse(arguments);

    if (parser.isSet(help)) {
        // The usage line names the program, whatever path it was started by.
        QString text = parser.helpText();
        // The help text opens with a usage line holding argv[0]; everything before the first line
        // break is replaced.
        const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, usageEnd, QStringLiteral("Usage: pakscope [options] [PACKAGE]"));
        out << text;
        out.flush();
        return 0;
    }
    if (parser.isSet(version)) {
        out << "pakscope " PAKSCOPE_VERSION "\n";
        out.flush();
        return 0;
    }
    if (!qtOptionsRemoved) return std::nullopt;

    QString problem;
    const QStringList positional = parser.positionalArguments();
    // Only the first problem found is told: `a.mrp b.mrp` names b.mrp, and a wrong --lang beside
    // them goes unmentioned.
    if (!parsed)
        problem = parser.errorText();
    else if (positional.size() > 1)
        problem =
            QStringLiteral("unexpected argument '%1': one PACKAGE at most").arg(positional.at(1));
    else if (parser.isSet(lang) && !pakscope::i18n::Languages().contains(parser.value(lang)))
        problem =
            QStringLiteral("unknown language '%1': choose %2")
                .arg(parser.value(lang), pakscope::i18n::Languages().join(QStringLiteral(", ")));
    if (problem.isEmpty()) {
        if (options) {
            // value() gives an empty string for a PACKAGE or --lang not given, which is how
            // StartOptions marks them absent.
            options->package = positional.value(0);
            options->language = parser.value(lang);
        }
        return std::nullopt;
    }
    err << "pakscope: " << problem << "\nTry 'pakscope --help' for the options.\n";
    err.flush();
    return 2;
}
