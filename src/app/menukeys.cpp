#include "menukeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

bool isEditingKey(const QKeyEvent& key) {
    static constexpr QKeySequence::StandardKey kEditing[] = {
        QKeySequence::Cut,       QKeySequence::Copy, QKeySequence::Paste,
        QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo};
    for (QKeySequence::StandardKey k : kEditing)
        if (key.matches(k)) return true;
    // Keys without Ctrl, Alt or Meta type or move in the box (F-keys included: the box does
    // not claim those, so they reach the menu anyway).
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool menuHas(const QList<QAction*>& actions, const QKeySequence& pressed) {
    for (const QAction* a : actions) {
        if (!a->isEnabled() || !a->isVisible()) continue;
        if (const QMenu* sub = a->menu()) {
            if (menuHas(sub->actions(), pressed)) return true;
            continue;
        }
        for (const QKeySequence& s : a->shortcuts())
            if (s == pressed) return true;
    }
    return false;
}

}  // namespace

MenuKeysFirst::MenuKeysFirst(QMenuBar* menus, QObject* parent) : QObject(parent), m_menus(menus) {}

void MenuKeysFirst::watchBoxesIn(QWidget* window) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        box->installEventFilter(this);
}

bool MenuKeysFirst::belongsToMenu(const QKeyEvent& key) const {
    if (isEditingKey(key)) return false;
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    return menuHas(m_menus->actions(), pressed);
}

bool MenuKeysFirst::eventFilter(QObject* watched, QEvent* event) {
    // Left unaccepted, the override lets the shortcut map give the key to the menu item.
    if (event->type() == QEvent::ShortcutOverride &&
        belongsToMenu(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
