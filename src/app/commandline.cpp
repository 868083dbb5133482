#include "commandline.h"

#include <QCommandLineParser>
#include <QFile>

QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

std::optional<int> AnswerCommandLine(const QStringList& arguments, bool qtOptionsRemoved,
                                     QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Inspect, extract and build MRP packages in a window.\n"
                       "Packages are opened from the File menu."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const bool parsed = parser.parse(arguments);

    if (parser.isSet(help)) {
        // The usage line names the program, whatever path it was started by.
        QString text = parser.helpText();
        const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, usageEnd, QStringLiteral("Usage: pakscope [options]"));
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
    if (!parsed)
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("unexpected argument '%1': packages are opened from the File menu")
                      .arg(parser.positionalArguments().constFirst());
    if (problem.isEmpty()) return std::nullopt;
    err << "pakscope: " << problem << "\nTry 'pakscope --help' for the options.\n";
    err.flush();
    return 2;
}
