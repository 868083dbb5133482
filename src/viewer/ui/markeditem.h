#pragma once
// Menu items with check marks that change only in their handlers: a checkable action flips
// its own mark when chosen, so the mark is put back before the handler runs and decides.

#include <QAction>
#include <QObject>

template <class Receiver>
void ConnectMarkedItem(QAction* item, Receiver* receiver, void (Receiver::*handler)()) {
    QObject::connect(item, &QAction::triggered, receiver, [item, receiver, handler](bool checked) {
        item->setChecked(!checked);
        (receiver->*handler)();
    });
}
