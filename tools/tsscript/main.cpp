// pakscope-tsscript: fills in a Chinese translation file from the sources' texts; run by
// scripts/translations after lupdate, not installed.
//   pakscope-tsscript --language zh_TW --texts translations/zh_english_sources.txt
//                     --corrections translations/zh_corrections.txt translations/pakscope_zh_TW.ts

#include "filltranslations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace pakscope::tsscript;

// Works in three stages: check the command line, read both tables and open the writer, then fill
// in the file. Arguments rejected by the check below return 2, a failure in a later stage returns
// 1, and the messages written here go to stderr.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets the translations of a Chinese .ts file from the source texts."));
    parser.addHelpOption();
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("zh_CN or zh_TW"),
                                      QStringLiteral("code"));
    const QCommandLineOption texts(QStringLiteral("texts"),
                                   QStringLiteral("Chinese texts for the English source texts"),
                                   QStringLiteral("file"));
    const QCommandLineOption corrections(QStringLiteral("corrections"),
                                         QStringLiteral("corrections after the script converter"),
                                         QStringLiteral("file"));
    parser.addOptions({language, texts, corrections});
    parser.addPositionalArgument(QStringLiteral("ts"), QStringLiteral("the .ts file to fill in"));
    // Ends the program itself for --help and for unknown options, so the code below runs only when
    // the options parsed.
    parser.process(app);

    QTextStream err(stderr);
    const std::optional<ChineseScript> script = ScriptOfLanguage(parser.value(language));
    // script is dereferenced further down, so a language code without a script has to stop here.
    if (!script || !parser.isSet(texts) || !parser.isSet(corrections) ||
        parser.positionalArguments().size() != 1) {
        err << "pakscope-tsscript: --language zh_CN|zh_TW, --texts, --corrections and one .ts "
               "file are needed\n";
        return 2;
    }
    const QString ts = parser.positionalArguments().constFirst();

    const HandTexts hand = ReadHandTexts(parser.value(texts));
    const Corrections fixes = ReadCorrections(parser.value(corrections));
    // Both tables have been read by now; when both failed, only the error of the texts table is
    // reported.
    QString error = !hand.error.isEmpty() ? hand.error : fixes.error;
    std::optional<ChineseWriter> writer;
    // With an error from either table the writer stays empty, so the one check below covers a
    // failed table as well as a failed open.
    if (error.isEmpty()) writer = ChineseWriter::open(*script, fixes.corrections, &error);
    if (!writer) {
        err << "pakscope-tsscript: " << error << '\n';
        return 1;
    }

    const FillReport report = FillTranslations(ts, *writer, hand.texts);
    if (!report.error.isEmpty()) {
        err << "pakscope-tsscript: " << report.error << '\n';
        return 1;
    }
    // Missing texts are reported but leave the exit code at 0. TableField keeps each source on one
    // line, in the form a table field takes: a source with A and B on separate lines is printed as
    // A\nB.
    for (const UntranslatedText& m : report.missing)
        err << ts << ": no Chinese text for " << m.context << " \"" << TableField(m.source)
            << "\": add a line to " << parser.value(texts) << '\n';
    for (const HandText& t : report.unused)
        err << parser.value(texts) << ':' << t.line << ": not in use: " << t.context << " \""
            << TableField(t.source) << "\"\n";
    return 0;
}
