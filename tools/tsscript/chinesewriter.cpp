/*
 * Brings a text into one Chinese script with three OpenCC converters. Two of them only detect:
 * write() asks whether they would change a character, and the answers decide whether the third
 * converts the text or it is kept. Corrections run last, on kept and converted texts alike.
 */
#include "chinesewriter.h"

#include <QList>

#include <utility>

namespace pakscope::tsscript {

std::optional<ChineseScript> ScriptOfLanguage(QStringView language) {
    if (language == u"zh_CN") return ChineseScript::Simplified;
    if (language == u"zh_TW") return ChineseScript::Traditional;
    return std::nullopt;
}

QString LanguageOf(ChineseScript script) {
    return script == ChineseScript::Simplified ? QStringLiteral("zh_CN") : QStringLiteral("zh_TW");
}

bool ContainsChinese(QStringView text) {
    // UCS-4 makes one value of each surrogate pair; among UTF-16 units the range from 0x20000 up
    // could not match.
    for (const char32_t c : text.toUcs4()) {
        const bool han = (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
        if (han) return true;
    }
    return false;
}

std::optional<ChineseWriter>
ChineseWriter::open(ChineseScript script, const QList<Correction>& corrections, QString* error) {
    auto toSimplified = ScriptConverter::open("t2s.json", error);
    auto toTaiwan = ScriptConverter::open("s2tw.json", error);
    auto phrases = ScriptConverter::open(
        script == ChineseScript::Simplified ? "tw2sp.json" : "s2twp.json", error);
    if (!toSimplified || !toTaiwan || !phrases) return std::nullopt;
    ChineseWriter writer(script, std::move(*toSimplified), std::move(*toTaiwan),
                         std::move(*phrases));
    for (const Correction& c : corrections)
        if (c.language == LanguageOf(script)) writer.m_corrections << c;
    return writer;
}

ChineseWriter::ChineseWriter(ChineseScript script, ScriptConverter toSimplified,
                             ScriptConverter toTaiwan, ScriptConverter phrases)
    : m_script(script), m_toSimplified(std::move(toSimplified)), m_toTaiwan(std::move(toTaiwan)),
      m_phrases(std::move(phrases)) {}

QString ChineseWriter::write(const QString& base) const {
    const bool traditionalOnly = m_toSimplified.changesAnyCharacter(base);
    const bool notTaiwan = m_toTaiwan.changesAnyCharacter(base);
    // A text mixing both scripts, such as 軟件设置, sets both flags (軟 changes under t2s, 设 under
    // s2tw), so it is converted for either target.
    const bool written =
        m_script == ChineseScript::Simplified ? !traditionalOnly : traditionalOnly && !notTaiwan;
    QString text = written ? base : m_phrases.convert(base);
    // Each correction replaces every occurrence in the result of the ones before it, so their
    // order matters: a later one can change what an earlier one put in.
    for (const Correction& c : m_corrections)
        text.replace(c.wrong, c.right);
    return text;
}

}  // namespace pakscope::tsscript
