#pragma once
// Follows the open package on disk: tells when what stands under its name is no longer the
// file as it was opened (written over in place, or another file renamed over it), and when
// nothing stands there any more. A writer's pieces come as several signals, so a change is
// looked at once they have settled for a moment. A change is told until it is acknowledged (or
// another file followed); a removal is told once.

#include "files/filestamp.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <optional>

class DiskWatch : public QObject {
    Q_OBJECT
public:
    enum class State { AsOpened, Changed, Removed };

    explicit DiskWatch(QObject* parent = nullptr);

    // Follows `path`, whose file as it was opened has the descriptor `fd`.
    void follow(const QString& path, int fd);
    [[nodiscard]] const QString& path() const { return m_path; }
    // What stands under the name now, against the file as it was opened.
    [[nodiscard]] State state() const;
    // The change under the name now is known: it is not told again (a further one is).
    void acknowledge();
    // The change told cannot be dealt with now: look again after the settling moment.
    void retryLater() { m_settle.start(); }
    // While held (the window writes the file itself), changes are not looked at; when let go
    // they are, after the settling moment.
    void hold(bool held);

public slots:
    // Looks now, and tells what changed since the last look.
    void check();

signals:
    void changed();
    void removed();

private:
    void watchAgain();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
    std::optional<pakscope::files::FileStamp> m_opened;
    std::optional<pakscope::files::FileStamp> m_told;  // the last change acknowledged
    bool m_toldRemoved = false;
    bool m_held = false;
};
