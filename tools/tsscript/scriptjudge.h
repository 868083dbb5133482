#pragma once
// Whether a text is written in one Chinese script, with OpenCC as the judge: for Simplified
// (zh_CN) t2s must leave it as it is (no Traditional-only form); for Traditional (zh_TW) s2tw
// must (no Simplified form, and Taiwan's own variants). s2tw is s2t followed by the Taiwan
// variant step: s2t alone takes 着 and 裏 for Traditional (they are in OpenCC's own standard)
// where Taiwan writes 著 and 裡, and the variant step leaves a Taiwan form as it is. Applying
// that step to both sides instead would turn a wrong 着 into 著 on both and let it through.
// The right phrases of the script's corrections are correct by definition and are taken out
// before judging: they hold the forms OpenCC would write otherwise (只能, which it reads as
// 隻能).

#include "chinesewriter.h"
#include "handtables.h"
#include "scriptconverter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pakscope::tsscript {

class ScriptJudge {
public:
    // Keeps the right phrases of this script's corrections. nullopt with the reason in *error
    // when OpenCC cannot load its configuration.
    [[nodiscard]] static std::optional<ScriptJudge>
    open(ChineseScript script, const QList<Correction>& corrections, QString* error = nullptr);

    // nullopt when the text is in the script; else the text as the judge would write it.
    [[nodiscard]] std::optional<QString> faultIn(const QString& text) const;

private:
    explicit ScriptJudge(ScriptConverter judge) : m_judge(std::move(judge)) {}

    ScriptConverter m_judge;  // t2s or s2tw
    QStringList m_exceptions;
};

}  // namespace pakscope::tsscript
