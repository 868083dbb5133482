#pragma once
// The desktop program's command line: `pakscope [--lang zh|zh_CN|zh_TW|en] [PACKAGE]`. --help and
// --version answer on standard output and end the program; anything else it does not know ends
// it with a message and status 2.
//
// Usage (main): asked twice, because the application object takes its own options (such as
// -platform) out of the list only when it is made, and --help must not need a display:
//   if (auto status = AnswerCommandLine(RawArguments(argc, argv), false, out, err)) return *status;
//   QApplication app(argc, argv);
//   StartOptions options;
//   if (auto status = AnswerCommandLine(app.arguments(), true, out, err, &options)) ...

#include <QStringList>
#include <QTextStream>

#include <optional>

// What the command line asks of the windows.
struct StartOptions {
    QString package;   // the package to open at start; empty for none
    QString language;  // a code of i18n::Languages(); empty: the remembered language
};

// argv as strings, decoded as the system's file names are.
[[nodiscard]] QStringList RawArguments(int argc, char** argv);

// The exit status when the command line ends the program; nothing when the windows open, with
// `options` filled. Before the application object has taken its options (qtOptionsRemoved
// false) an unknown option may be one of the toolkit's, so only --help and --version are
// answered then.
[[nodiscard]] std::optional<int> AnswerCommandLine(const QStringList& arguments,
                                                   bool qtOptionsRemoved, QTextStream& out,
                                                   QTextStream& err,
                                                   StartOptions* options = nullptr);
