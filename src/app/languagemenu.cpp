#include "languagemenu.h"

#include "windowmemory.h"

#include "i18n/language.h"

#include <QActionGroup>
#include <QMenu>

LanguageMenu::LanguageMenu(QMenu* menu, WindowMemory& memory) : QObject(menu), m_memory(memory) {
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    const auto addLanguage = [&](const char* name, const QString& caption, const char* code) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        languages->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, code] { choose(QString::fromLatin1(code)); });
        return item;
    };
    m_chinese = addLanguage("MI_LangChinese", QStringLiteral("中文"), pakscope::i18n::kChinese);
    m_english = addLanguage("MI_LangEnglish", QStringLiteral("English"), pakscope::i18n::kEnglish);
    showChecks();
}

void LanguageMenu::choose(const QString& code) {
    if (pakscope::i18n::SetLanguage(code)) m_memory.rememberLanguage(code);
    showChecks();
}

void LanguageMenu::showChecks() {
    const QString current = pakscope::i18n::CurrentLanguage();
    m_chinese->setChecked(current == QLatin1String(pakscope::i18n::kChinese));
    m_english->setChecked(current == QLatin1String(pakscope::i18n::kEnglish));
}
