/*
 * Copies a .ts file token by token into memory, writing the translations of messages in use afresh
 * on the way. The context name and the source are collected as they pass, so both must stand
 * before the translation they belong to. Only when the whole input has parsed is the file
 * replaced, and hand-written texts that were not used are listed last.
 */
#include "filltranslations.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace pakscope::tsscript {

namespace {

FillReport failed(const QString& error) {
    FillReport report;
    report.error = error;
    return report;
}

// The line break keeps the two parts apart: "ab" with "c" and "a" with "bc" give different keys.
QString keyOf(const QString& context, const QString& source) {
    return context + u'\n' + source;
}

struct Filler {
    const ChineseWriter& writer;
    QHash<QString, QString> chineseFor;  // keyOf(context, source) -> hand-written text
    // Keys of the hand-written texts that were looked up and found; the texts whose key is not
    // here end up in report.unused.
    QSet<QString> used;
    FillReport report;

    // Writes <translation> for a message in use, in place of the one read.
    void writeTranslation(QXmlStreamWriter& out, const QXmlStreamAttributes& attributes,
                          const QString& context, const QString& source, bool numerus) {
        QString base;
        // A Chinese source wins over the table. A hand-written text for such a source is not
        // looked up and so is reported as unused.
        if (ContainsChinese(source)) {
            base = source;
        } else if (const auto hand = chineseFor.constFind(keyOf(context, source));
                   hand != chineseFor.cend()) {
            base = *hand;
            used.insert(hand.key());
        }
        out.writeStartElement(QStringLiteral("translation"));
        // The old type is dropped, because a translation without one counts as finished. A message
        // without a base text gets "unfinished" again below.
        for (const QXmlStreamAttribute& a : attributes)
            if (a.name() != u"type") out.writeAttribute(a);
        if (base.isEmpty()) {
            out.writeAttribute(QStringLiteral("type"), QStringLiteral("unfinished"));
            report.missing << UntranslatedText{context, source};
        } else {
            ++report.translated;
        }
        // Chinese has one plural form.
        const QString text = base.isEmpty() ? QString() : writer.write(base);
        if (numerus)
            out.writeTextElement(QStringLiteral("numerusform"), text);
        else
            out.writeCharacters(text);
        out.writeEndElement();
    }
};

}  // namespace

FillReport FillTranslations(const QString& tsPath, const ChineseWriter& writer,
                            const QList<HandText>& handTexts) {
    Filler filler{writer, {}, {}, {}};
    for (const HandText& t : handTexts)
        filler.chineseFor.insert(keyOf(t.context, t.source), t.chinese);

    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("%1: cannot read: %2").arg(tsPath, file.errorString()));
    QByteArray bytes;
    QXmlStreamReader in(&file);
    QXmlStreamWriter out(&bytes);
    enum class Inside { Other, ContextName, Source } inside = Inside::Other;
    QString context, source;
    bool numerus = false;
    while (!in.atEnd()) {
        // A parse error ends the loop here; hasError() after the loop tells it from the normal
        // end.
        if (in.readNext() == QXmlStreamReader::Invalid) break;
        if (in.isStartElement()) {
            const QStringView name = in.name();
            if (name == u"context") {
                context.clear();
            } else if (name == u"name") {
                inside = Inside::ContextName;
            } else if (name == u"message") {
                source.clear();
                numerus = in.attributes().value(QLatin1String("numerus")) == u"yes";
            } else if (name == u"source") {
                inside = Inside::Source;
            } else if (name == u"translation") {
                const QXmlStreamAttributes attributes = in.attributes();
                const QStringView type = attributes.value(QLatin1String("type"));
                if (type != u"vanished" && type != u"obsolete") {
                    // The new element is already complete, so the old one is skipped up to its end
                    // tag. That tag is then the current token, and without the continue it would
                    // be written too and close the message early.
                    filler.writeTranslation(out, attributes, context, source, numerus);
                    in.skipCurrentElement();
                    continue;
                }
            }
        } else if (in.isCharacters()) {
            // The reader may deliver one text in several pieces, so they are appended; context and
            // source are cleared where their enclosing element starts.
            if (inside == Inside::ContextName)
                context += in.text();
            else if (inside == Inside::Source)
                source += in.text();
        } else if (in.isEndElement()) {
            // Any end tag stops the collecting, which keeps the white space between elements out
            // of the context and the source.
            inside = Inside::Other;
        }
        out.writeCurrentToken(in);
    }
    if (in.hasError())
        return failed(
            QStringLiteral("%1:%2: %3").arg(tsPath).arg(in.lineNumber()).arg(in.errorString()));
    // Closed before the commit below, since some systems refuse to replace a file that is open.
    file.close();

    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed step
    // leaves the old file as it was.
    QSaveFile save(tsPath);
    if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.commit())
        return failed(QStringLiteral("%1: cannot write: %2").arg(tsPath, save.errorString()));

    for (const HandText& t : handTexts)
        if (!filler.used.contains(keyOf(t.context, t.source))) filler.report.unused << t;
    return filler.report;
}

}  // namespace pakscope::tsscript
