#pragma once
// Sets the translation of every message in use in a Chinese .ts file (after lupdate has
// brought its message list up to date). The base text is the source when it holds Chinese,
// else the hand-written Chinese text for its context and source; the writer turns it into the
// file's script. A message without a base text is left unfinished and reported; vanished and
// obsolete messages stay as they are. The same input gives the same file, byte for byte.

#include "chinesewriter.h"
#include "handtables.h"

#include <QList>
#include <QString>

namespace pakscope::tsscript {

struct UntranslatedText {
    QString context;
    QString source;
};

struct FillReport {
    QString error;  // not empty: nothing was written
    int translated = 0;
    QList<UntranslatedText> missing;  // English sources without a hand-written Chinese text
    QList<HandText> unused;           // hand-written texts no message in use asks for
};

[[nodiscard]] FillReport FillTranslations(const QString& tsPath, const ChineseWriter& writer,
                                          const QList<HandText>& handTexts);

}  // namespace pakscope::tsscript
