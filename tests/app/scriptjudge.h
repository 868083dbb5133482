/*
 * The constructor reads the corrections and opens one judge per script with them; fault() picks a
 * judge by language code and returns an empty string for text that passes, or else a message with
 * the text and what was found. A failed read leaves both judges empty, so ok() must hold before
 * fault() is asked about a language other than English.
 */
#pragma once
// Judges a text shown in a language: English holds no Chinese; 简体中文 and 繁體中文 are in
// their script by the translation tools' judge (tools/tsscript/scriptjudge.h), with the
// phrases of translations/zh_corrections.txt as its only exceptions.
#include "tsscript/handtables.h"
#include "tsscript/scriptjudge.h"

#include <QString>

#include <optional>

class ShownTextJudge {
public:
    ShownTextJudge() {
        using namespace pakscope::tsscript;
        const Corrections read =
            ReadCorrections(QStringLiteral(PAKSCOPE_SOURCE_DIR "/translations/zh_corrections.txt"));
        if (!read.error.isEmpty()) return;
        m_simplified =
            pakscope::tsscript::ScriptJudge::open(ChineseScript::Simplified, read.corrections);
        m_traditional =
            pakscope::tsscript::ScriptJudge::open(ChineseScript::Traditional, read.corrections);
    }
    [[nodiscard]] bool ok() const { return m_simplified && m_traditional; }
    static bool hasChinese(const QString& text) {
        // Ideographs count, and so does the full stop U+3002, while a curly quote (U+2019) passes.
        for (const QChar c : text)
            if (c.unicode() >= 0x3000) return true;
        return false;
    }
    [[nodiscard]] QString fault(const QString& language, const QString& text) const {
        if (language == QLatin1String("en"))
            return hasChinese(text) ? QStringLiteral("Chinese: ") + text : QString();
        // A code other than en and zh_CN gets the Traditional judge.
        const bool simplified = language == QLatin1String("zh_CN");
        const auto& judge = simplified ? m_simplified : m_traditional;
        const std::optional<QString> fault = judge->faultIn(text);
        if (!fault) return {};
        return (simplified ? QStringLiteral("Traditional form: ")
                           : QStringLiteral("not a Taiwan form: ")) +
               text + QStringLiteral(" -> ") + *fault;
    }

private:
    std::optional<pakscope::tsscript::ScriptJudge> m_simplified;
    std::optional<pakscope::tsscript::ScriptJudge> m_traditional;
};
