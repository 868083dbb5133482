// What the main window remembers between runs (the recent packages, its size, place and
// splitters) and the ways a package reaches it from outside: the command line and a drop.

#include "xmrp.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>

namespace {

// These keys tie one run to the next: under a renamed key the values already stored are no longer
// found, and the window falls back to its defaults.
const QString kRecent = QStringLiteral("recent/packages");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kState = QStringLiteral("window/state");
const QString kSplitter1 = QStringLiteral("window/splitter1");
const QString kSplitter2 = QStringLiteral("window/splitter2");

// The first local file a drag carries.
QString droppedFile(const QMimeData* data) {
    // An empty result means there is nothing to open. Both drag handlers rely on it, so what is
    // accepted on entering is also what a drop can open. Links that are not local are passed over:
    // a web link followed by a file gives the file.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

// Until this runs m_settings is null, and the methods here that read or write settings then do
// nothing.
void TXMRP::setSettingsFile(const QString& path) {
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (const QByteArray g = m_settings->value(kGeometry).toByteArray(); !g.isEmpty())
        restoreGeometry(g);
    if (const QByteArray s = m_settings->value(kState).toByteArray(); !s.isEmpty()) restoreState(s);
    // A missing value arrives as an empty array, which QSplitter refuses, leaving the splitter as
    // it was.
    Splitter1->restoreState(m_settings->value(kSplitter1).toByteArray());
    Splitter2->restoreState(m_settings->value(kSplitter2).toByteArray());
    fillRecentMenu();
}

QStringList TXMRP::recentPackages() const {
    if (!m_settings) return {};
    QStringList list = m_settings->value(kRecent).toStringList();
    // The stored list is not taken as it stands: empty names, repeats and the oldest surplus go.
    // Of repeats the first stays, which is the most recent.
    list.removeAll(QString());
    list.removeDuplicates();
    while (list.size() > kRecentCount)
        list.removeLast();
    return list;
}

void TXMRP::rememberPackage(const QString& path) {
    if (!m_settings) return;
    // An absolute path still opens when the next run starts in another directory, and lets a
    // relative and a full name of one file match.
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList list = recentPackages();
    // Removing before prepending moves a reopened package to the top: A, B, C becomes C, A, B
    // after C.
    list.removeAll(full);
    list.prepend(full);
    while (list.size() > kRecentCount)
        list.removeLast();
    m_settings->setValue(kRecent, list);
    fillRecentMenu();
}

void TXMRP::fillRecentMenu() {
    MI_OpenRecent->clear();
    const QStringList list = recentPackages();
    for (int i = 0; i < list.size(); ++i) {
        const QString path = list[i];
        QString caption = QFileInfo(path).fileName();
        // A single "&" in a menu caption marks the shortcut key and is not drawn; doubled, it
        // shows as itself.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Indexes 0 to 8 get the keys 1 to 9; index 9 reads "10" with 0 as its key.
        QAction* item = MI_OpenRecent->addAction(
            (i < 9 ? QStringLiteral("&%1  ").arg(i + 1) : QStringLiteral("1&0  ")) + caption);
        item->setObjectName(QStringLiteral("MI_Recent%1").arg(i + 1));
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            // A package that is gone leaves the list when it is asked for.
            if (!QFileInfo::exists(path) && m_settings) {
                QStringList now = recentPackages();
                now.removeAll(path);
                m_settings->setValue(kRecent, now);
                fillRecentMenu();
            }
            // A missing file is still passed on, so that LoadPackage puts the failure in the note.
            openPackageFrom(path);
        });
    }
    if (!list.isEmpty()) {
        MI_OpenRecent->addSeparator();
        QAction* clear = MI_OpenRecent->addAction(tr("清除列表"));
        clear->setObjectName(QStringLiteral("MI_ClearRecent"));
        connect(clear, &QAction::triggered, this, [this] {
            if (m_settings) m_settings->remove(kRecent);
            fillRecentMenu();
        });
    }
    MI_OpenRecent->setEnabled(!list.isEmpty());
}

// closeEvent calls this only once unsaved changes are settled, so a cancelled close stores
// nothing.
void TXMRP::saveWindowState() {
    if (!m_settings) return;
    m_settings->setValue(kGeometry, saveGeometry());
    m_settings->setValue(kState, saveState());
    m_settings->setValue(kSplitter1, Splitter1->saveState());
    m_settings->setValue(kSplitter2, Splitter2->saveState());
    m_settings->sync();
}

void TXMRP::openPackageFrom(const QString& path) {
    clearNote();
    // This must come before loading, which replaces the plan and its edits. Cancel or a failed
    // save keeps the open package.
    if (!settleUnsavedChanges()) return;
    LoadPackage(path);
}

void TXMRP::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers no drop to a widget that did not accept the drag here.
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TXMRP::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openPackageFrom(path);
}
