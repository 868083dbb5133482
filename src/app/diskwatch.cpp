/*
 * Compares file stamps to tell whether the name still leads to the file that was opened. The
 * watcher's signals report nothing by themselves: they start the settling timer, whose end runs
 * check(), and check() emits. A stamp equal to the one at opening or to the last one acknowledged
 * keeps it silent.
 */
#include "diskwatch.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>

using pakscope::files::FileStamp;

namespace {
// How long a file must have been quiet before a change is looked at.
constexpr auto kSettle = std::chrono::milliseconds(250);

std::optional<FileStamp> stampAt(const QString& path) {
    return pakscope::files::StampAt(QFile::encodeName(path).toStdString());
}
}  // namespace

DiskWatch::DiskWatch(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettle);
    connect(&m_settle, &QTimer::timeout, this, &DiskWatch::check);
    // Starting a running timer begins its wait anew: signals at 0, 100 and 200 ms give one look,
    // at 450 ms.
    const auto settle = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, settle);
}

void DiskWatch::follow(const QString& path, int fd) {
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_path = path;
    m_opened = pakscope::files::StampOf(fd);
    m_told.reset();
    m_toldRemoved = false;
    // The folder too: a file renamed over the name, or put back after it was removed, shows
    // there.
    m_watcher.addPath(QFileInfo(path).absolutePath());
    watchAgain();
}

// The watcher drops a file that was removed or replaced, so the path is added again once something
// stands there.
void DiskWatch::watchAgain() {
    if (!m_path.isEmpty() && !m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

DiskWatch::State DiskWatch::state() const {
    const std::optional<FileStamp> now = stampAt(m_path);
    if (!now) return State::Removed;
    // Without a stamp from opening, any file found counts as Changed.
    return m_opened && *now == *m_opened ? State::AsOpened : State::Changed;
}

void DiskWatch::acknowledge() {
    m_told = stampAt(m_path);
    m_toldRemoved = !m_told;
}

void DiskWatch::hold(bool held) {
    m_held = held;
    if (!held) m_settle.start();
}

void DiskWatch::check() {
    if (m_path.isEmpty() || m_held) return;
    watchAgain();
    const std::optional<FileStamp> now = stampAt(m_path);
    if (!now) {
        if (!m_toldRemoved) {
            m_toldRemoved = true;
            // Forgotten, so that a file put back is told even if its stamp is the one acknowledged
            // before.
            m_told.reset();
            emit removed();
        }
        return;
    }
    m_toldRemoved = false;
    if ((m_opened && *now == *m_opened) || (m_told && *now == *m_told)) return;
    emit changed();
}
