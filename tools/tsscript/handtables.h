#pragma once
// The two hand-kept tables in translations/ that the Chinese translations are made with.
// Both are UTF-8 text, one entry a line, fields separated by one tab; empty lines and lines
// starting with # are skipped; in a field \n stands for a line break, \t for a tab and \\ for
// a backslash.
//
// Chinese texts for the source texts written in English (context, source, Simplified text;
// → marks a tab here):
//   TXMRP → Auto Hex &Dump → 自动十六进制显示(&D)
// Corrections after the script converter (language, wrong phrase, right phrase, why):
//   zh_TW → 查詢 → 尋找 → "find" in a window is 尋找; 查詢 is a database query

#include <QList>
#include <QString>

namespace pakscope::tsscript {

struct HandText {
    QString context;
    QString source;
    QString chinese;  // Simplified Chinese
    int line = 0;
};

struct Correction {
    QString language;  // zh_CN or zh_TW
    QString wrong;
    QString right;
    QString why;
    int line = 0;
};

// Each result holds the entries, or an error naming the file and line (then no entries).
struct HandTexts {
    QList<HandText> texts;
    QString error;
};
struct Corrections {
    QList<Correction> corrections;
    QString error;
};

[[nodiscard]] HandTexts ReadHandTexts(const QString& path);
[[nodiscard]] Corrections ReadCorrections(const QString& path);

// A text as a table field: line breaks, tabs and backslashes written as \n, \t and \\.
[[nodiscard]] QString TableField(const QString& text);

}  // namespace pakscope::tsscript
