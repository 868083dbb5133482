#pragma once
// The Option menu's Language submenu: one checkable item per language, each by its own name
// (the same in every language). Choosing one switches every window (they follow the language
// change) and keeps the choice for the next start.

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class WindowMemory;

class LanguageMenu : public QObject {
    Q_OBJECT
public:
    LanguageMenu(QMenu* menu, WindowMemory& memory);

    // The item of a language code; null for an unknown code.
    [[nodiscard]] QAction* item(const QString& code) const;

    // Switches to the language (a code of i18n::Languages()) and remembers it.
    void choose(const QString& code);
    // Checks the item of the language in use.
    void showChecks();

private:
    WindowMemory& m_memory;
    QList<QAction*> m_items;  // in the order of i18n::Languages(), each holding its code
};
