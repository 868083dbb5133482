#pragma once
// Writes a Chinese base text in one script, the way the translations zh_CN and zh_TW are made:
//
//   base text ──► OpenCC (tw2sp for zh_CN, s2twp for zh_TW) ──► corrections ──► translation
//
// The phrase converters read their input as the other region's writing: tw2sp takes 文件 for
// the Taiwan word "document" (文档) and 程序 for "process" (进程); s2twp takes 項目 for the
// mainland word "project" (專案). A text already written in the target script is therefore
// kept as it is and only the corrections apply: for zh_CN a text with no character that t2s
// changes, for zh_TW a text with Traditional-only characters and none that s2tw changes
// (Simplified ones, and variants such as 着 that Taiwan writes 著). A text in neither
// script's own characters (文件, 重命名) reads as mainland Chinese, as the windows' Simplified
// texts are written, so zh_TW converts it (文件 -> 檔案) and zh_CN keeps it.

#include "handtables.h"
#include "scriptconverter.h"

#include <QList>
#include <QString>

#include <optional>

namespace pakscope::tsscript {

enum class ChineseScript { Simplified, Traditional };

// "zh_CN" -> Simplified, "zh_TW" -> Traditional, anything else nullopt.
[[nodiscard]] std::optional<ChineseScript> ScriptOfLanguage(QStringView language);
[[nodiscard]] QString LanguageOf(ChineseScript script);

// Whether the text holds a Chinese character (a Han ideograph, not only punctuation).
[[nodiscard]] bool ContainsChinese(QStringView text);

class ChineseWriter {
public:
    // Keeps the corrections of this script's language, in their order. nullopt with the reason
    // in *error when OpenCC cannot load a configuration.
    [[nodiscard]] static std::optional<ChineseWriter>
    open(ChineseScript script, const QList<Correction>& corrections, QString* error = nullptr);

    [[nodiscard]] QString write(const QString& base) const;

private:
    ChineseWriter(ChineseScript script, ScriptConverter toSimplified, ScriptConverter toTaiwan,
                  ScriptConverter phrases);

    ChineseScript m_script;
    ScriptConverter m_toSimplified;  // t2s: finds Traditional-only characters
    ScriptConverter m_toTaiwan;      // s2tw: finds characters Taiwan does not write
    ScriptConverter m_phrases;       // tw2sp or s2twp
    QList<Correction> m_corrections;
};

}  // namespace pakscope::tsscript
