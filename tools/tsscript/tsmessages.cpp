/*
 * Reads a .ts file as a stream in one pass. The context name and the source are kept as they come
 * by, and a message joins the list when its translation element is reached, so the code relies on
 * the order name, source, translation.
 */
#include "tsmessages.h"

#include <QFile>
#include <QXmlStreamReader>

namespace pakscope::tsscript {

std::optional<QList<TsMessage>> MessagesInUse(const QString& tsPath) {
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QList<TsMessage> out;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            m = TsMessage{context, {}, {}, false};
        } else if (xml.name() == u"source") {
            m.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Plural messages hold their forms in child elements; this mode joins their texts,
            // where the default one would raise an error.
            m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            m.unfinished = type == u"unfinished";
            if (type != u"vanished" && type != u"obsolete") out << m;
        }
    }
    // A parse error also ends the loop, and the messages read before it are dropped.
    if (xml.hasError()) return std::nullopt;
    return out;
}

}  // namespace pakscope::tsscript
