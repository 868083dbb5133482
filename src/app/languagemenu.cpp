/*
 * Fills a menu with one checkable action per language and keeps the check mark on the language in
 * use. Each action carries its code as data, which lookup and checking compare, so the shown
 * caption does not matter to them.
 */
#include "languagemenu.h"

#include "windowmemory.h"

#include "i18n/language.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// The items' object names, after the codes: MI_Lang_zh, MI_Lang_zh_CN, ...
QString itemName(const QString& code) {
    return QStringLiteral("MI_Lang_") + code;
}

}  // namespace

LanguageMenu::LanguageMenu(QMenu* menu, WindowMemory& memory) : QObject(menu), m_memory(memory) {
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    for (const QString& code : pakscope::i18n::Languages()) {
        QAction* item = menu->addAction(pakscope::i18n::LanguageName(code));
        item->setObjectName(itemName(code));
        item->setData(code);
        item->setCheckable(true);
        languages->addAction(item);
        connect(item, &QAction::triggered, this, [this, code] { choose(code); });
        m_items << item;
    }
    showChecks();
}

QAction* LanguageMenu::item(const QString& code) const {
    for (QAction* item : m_items)
        if (item->data().toString() == code) return item;
    return nullptr;
}

void LanguageMenu::choose(const QString& code) {
    // A code that SetLanguage turns down is not remembered. The checks are set again either way,
    // because a click has already moved the mark to the clicked item.
    if (pakscope::i18n::SetLanguage(code)) m_memory.rememberLanguage(code);
    showChecks();
}

void LanguageMenu::showChecks() {
    const QString current = pakscope::i18n::CurrentLanguage();
    for (QAction* item : m_items)
        item->setChecked(item->data().toString() == current);
}
