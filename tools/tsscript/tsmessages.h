#pragma once
// The messages of a Qt translation file (.ts) as lupdate writes them:
//
//   <context>
//       <name>TXMRP</name>
//       <message>
//           <source>编辑</source>
//           <translation type="unfinished"></translation>
//       </message>
//
// A message is in use unless its translation is marked vanished or obsolete (texts gone
// from the sources).

#include <QList>
#include <QString>

#include <optional>

namespace pakscope::tsscript {

struct TsMessage {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// nullopt when the file cannot be read or is not well-formed XML.
[[nodiscard]] std::optional<QList<TsMessage>> MessagesInUse(const QString& tsPath);

}  // namespace pakscope::tsscript
