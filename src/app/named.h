#pragma once
// Gives a new control the design's name, so tests and the look find it by that name.

#include <QObject>
#include <QString>

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
