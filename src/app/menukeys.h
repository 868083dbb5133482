#pragma once
// Lets a menu's shortcuts reach their items while a text box has the keys. A line edit claims
// every key its platform binds to an editing command before shortcuts are looked up; on X11
// those include Ctrl+U (erase to the start of the line), Ctrl+E, Ctrl+K and others, so a menu
// item with such a shortcut could never be reached from a box. Installed on the boxes, this
// hands a key to the menu when an enabled menu item has it as its shortcut, unless it is one
// of the platform's keys for cut, copy, paste, select all, undo or redo, or a key without
// Ctrl, Alt or Meta (typing, Delete, the arrows), which stay with the box.

#include <QObject>

class QKeyEvent;
class QMenuBar;
class QWidget;

class MenuKeysFirst : public QObject {
    Q_OBJECT
public:
    MenuKeysFirst(QMenuBar* menus, QObject* parent);

    // Every line edit under `window` from now on hands menu shortcuts to the menus.
    void watchBoxesIn(QWidget* window);
    // True when the key, pressed in a text box, belongs to a menu item rather than to the box.
    [[nodiscard]] bool belongsToMenu(const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* m_menus;
};
