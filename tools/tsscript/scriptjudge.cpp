/*
 * Decides whether a text is in one script by converting it and comparing: a text that comes back
 * the same passes. open picks the conversion and collects the exceptions, which faultIn blanks out
 * before it compares.
 */
#include "scriptjudge.h"

#include <utility>

namespace pakscope::tsscript {

std::optional<ScriptJudge> ScriptJudge::open(ChineseScript script,
                                             const QList<Correction>& corrections, QString* error) {
    auto judge = ScriptConverter::open(
        script == ChineseScript::Simplified ? "t2s.json" : "s2tw.json", error);
    if (!judge) return std::nullopt;
    ScriptJudge out(std::move(*judge));
    for (const Correction& c : corrections)
        if (c.language == LanguageOf(script)) out.m_exceptions << c.right;
    return out;
}

std::optional<QString> ScriptJudge::faultIn(const QString& text) const {
    // A space where an exception stood, so no phrase forms across it.
    QString judged = text;
    for (const QString& exception : m_exceptions)
        judged.replace(exception, QStringLiteral(" "));
    const QString converted = m_judge.convert(judged);
    if (converted == judged) return std::nullopt;
    // Converts the text as it was passed in, so the spaces put in for the exceptions don't show up
    // in the result.
    return m_judge.convert(text);
}

}  // namespace pakscope::tsscript
