#pragma once
// Temporary judge: replaced by the translation tools' own judge.
#include <QString>
#include <opencc/opencc.h>

class ScriptJudge {
public:
    ScriptJudge() : m_t2s(opencc_open("t2s.json")), m_s2t(opencc_open("s2t.json")) {}
    ~ScriptJudge() {
        if (m_t2s != opencc_t(-1)) opencc_close(m_t2s);
        if (m_s2t != opencc_t(-1)) opencc_close(m_s2t);
    }
    [[nodiscard]] bool ok() const { return m_t2s != opencc_t(-1) && m_s2t != opencc_t(-1); }
    static bool hasChinese(const QString& text) {
        for (const QChar c : text)
            if (c.unicode() >= 0x3000) return true;
        return false;
    }
    [[nodiscard]] QString fault(const QString& language, const QString& text) const {
        if (language == QLatin1String("en"))
            return hasChinese(text) ? QStringLiteral("Chinese: ") + text : QString();
        const bool simplified = language == QLatin1String("zh_CN");
        const QByteArray in = text.toUtf8();
        char* out =
            opencc_convert_utf8(simplified ? m_t2s : m_s2t, in.constData(), size_t(in.size()));
        const QString converted = QString::fromUtf8(out);
        opencc_convert_utf8_free(out);
        if (converted == text) return {};
        return (simplified ? QStringLiteral("Traditional form: ")
                           : QStringLiteral("Simplified form: ")) +
               text + QStringLiteral(" -> ") + converted;
    }

private:
    opencc_t m_t2s;
    opencc_t m_s2t;
};
