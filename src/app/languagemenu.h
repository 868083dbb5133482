#pragma once
// The Option menu's Language submenu: one checkable item per language, each by its own name
// (the same in either language). Choosing one switches every window (they follow the language
// change) and keeps the choice for the next start.

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class WindowMemory;

class LanguageMenu : public QObject {
    Q_OBJECT
public:
    LanguageMenu(QMenu* menu, WindowMemory& memory);

    [[nodiscard]] QAction* chineseItem() const { return m_chinese; }
    [[nodiscard]] QAction* englishItem() const { return m_english; }

    // Switches to the language ("zh", "en") and remembers it.
    void choose(const QString& code);
    // Checks the item of the language in use.
    void showChecks();

private:
    WindowMemory& m_memory;
    QAction* m_chinese = nullptr;
    QAction* m_english = nullptr;
};
