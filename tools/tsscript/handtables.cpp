/*
 * Reads two tab-separated UTF-8 tables: hand-written Chinese texts and phrase corrections.
 * readTable does the shared work of splitting, counting and unescaping, and passes the fields to a
 * callback that checks the table's own rules and returns an error, or an empty string to go on.
 * The first error ends the reading, and the caller then gets it with an empty list. TableField
 * goes the other way, from a text to a field.
 */
#include "handtables.h"

#include <QFile>
#include <QSet>

#include <functional>
#include <optional>

namespace pakscope::tsscript {

namespace {

// "\n", "\t" and "\\" stand for a line break, a tab and a backslash; any other backslash
// sequence is an error (nullopt), so a typing slip is not taken as text.
std::optional<QString> unescaped(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
        // Steps on to the character after the backslash, so both are used up together: two
        // backslashes and an n read as one backslash and the letter n, not as a line break. A
        // backslash that ends the field has no partner and is an error.
        if (++i == field.size()) return std::nullopt;
        if (field[i] == u'n')
            out += u'\n';
        else if (field[i] == u't')
            out += u'\t';
        else if (field[i] == u'\\')
            out += u'\\';
        else
            return std::nullopt;
    }
    return out;
}

// Calls take(fields, line) for each entry; its error (or the reader's) ends the reading.
QString readTable(const QString& path, qsizetype fieldCount,
                  const std::function<QString(const QStringList&, int)>& take) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Counts from 1 and includes comments and blank lines, so it matches what an editor shows.
        const int line = int(i) + 1;
        QString text = lines[i];
        // In a file with CR LF line ends the CR is still there after the split and would become
        // part of the last field.
        if (text.endsWith(u'\r')) text.chop(1);
        // Trimming serves this test only, as tabs at either end of a line delimit empty fields. A
        // line of nothing but tabs counts as blank and is not an error.
        if (text.trimmed().isEmpty() || text.startsWith(u'#')) continue;
        // Split before unescaping, so a tab written as \t stays inside its field.
        const QStringList raw = text.split(u'\t');
        if (raw.size() != fieldCount)
            return QStringLiteral("%1:%2: %3 fields separated by tabs expected, found %4")
                .arg(path)
                .arg(line)
                .arg(fieldCount)
                .arg(raw.size());
        QStringList fields;
        for (const QString& field : raw) {
            const std::optional<QString> plain = unescaped(field);
            if (!plain)
                return QStringLiteral("%1:%2: a backslash other than \\n, \\t or \\\\")
                    .arg(path)
                    .arg(line);
            fields << *plain;
        }
        if (const QString error = take(fields, line); !error.isEmpty())
            return QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(error);
    }
    return {};
}

}  // namespace

HandTexts ReadHandTexts(const QString& path) {
    HandTexts out;
    QSet<QString> seen;
    out.error = readTable(path, 3, [&](const QStringList& f, int line) {
        if (f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty())
            return QStringLiteral("context, source and Chinese text must not be empty");
        // Joined the same way as in FillTranslations, whose lookup holds one text for each key; a
        // second text would replace the first there.
        const QString key = f[0] + u'\n' + f[1];
        if (seen.contains(key))
            return QStringLiteral("a second Chinese text for %1 \"%2\"").arg(f[0], f[1]);
        seen.insert(key);
        out.texts << HandText{f[0], f[1], f[2], line};
        return QString();
    });
    // Entries before the faulty line were already added, so they are dropped here.
    if (!out.error.isEmpty()) out.texts.clear();
    return out;
}

Corrections ReadCorrections(const QString& path) {
    Corrections out;
    out.error = readTable(path, 4, [&](const QStringList& f, int line) {
        if (f[0] != u"zh_CN" && f[0] != u"zh_TW")
            return QStringLiteral("the language is zh_CN or zh_TW, not \"%1\"").arg(f[0]);
        // An empty wrong phrase would match at every position when ChineseWriter::write replaces
        // it.
        if (f[1].isEmpty() || f[2].isEmpty() || f[3].trimmed().isEmpty())
            return QStringLiteral("wrong phrase, right phrase and reason must not be empty");
        if (f[1] == f[2]) return QStringLiteral("the right phrase is the wrong one");
        out.corrections << Correction{f[0], f[1], f[2], f[3], line};
        return QString();
    });
    if (!out.error.isEmpty()) out.corrections.clear();
    return out;
}

// Writes a text so that unescaped() reads it back. Backslashes are doubled first; done last, that
// step would also double the ones just written for \n and \t.
QString TableField(const QString& text) {
    QString out = text;
    return out.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"));
}

}  // namespace pakscope::tsscript
