/*
 * Keeps window layout, recent packages, folders and option values in an INI file through
 * QSettings, and builds the recent menu from the stored list. Parts register their values with
 * keepValue or keepCheckMark first; setSettingsFile then opens the file and hands each stored
 * value to its restore function. Later changes go straight to the settings, while the layout is
 * written only by saveWindowState. Until a file is set, saving does nothing and the recent list
 * reads as empty; only the dialog folders still work, from memory.
 */
#include "windowmemory.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>

namespace {

const QString kRecent = QStringLiteral("recent/packages");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kState = QStringLiteral("window/state");
const QString kSplitter1 = QStringLiteral("window/splitter1");
const QString kSplitter2 = QStringLiteral("window/splitter2");
const QString kLanguage = QStringLiteral("language");

QString folderKey(WindowMemory::FileKind kind) {
    switch (kind) {
    case WindowMemory::FileKind::Packages:
        return QStringLiteral("folders/packages");
    case WindowMemory::FileKind::LooseFiles:
        return QStringLiteral("folders/files");
    case WindowMemory::FileKind::Pictures:
        // Leaves the switch for the return at the end, so a value outside the enum also gets a
        // key.
        break;
    }
    return QStringLiteral("folders/pictures");
}

}  // namespace

WindowMemory::WindowMemory(QMainWindow* window, QSplitter* upper, QSplitter* lower,
                           QMenu* recentMenu)
    : QObject(window), m_window(window), m_upper(upper), m_lower(lower), m_recentMenu(recentMenu) {}

void WindowMemory::setSettingsFile(const QString& path) {
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (const QByteArray g = m_settings->value(kGeometry).toByteArray(); !g.isEmpty())
        m_window->restoreGeometry(g);
    if (const QByteArray s = m_settings->value(kState).toByteArray(); !s.isEmpty())
        m_window->restoreState(s);
    m_upper->restoreState(m_settings->value(kSplitter1).toByteArray());
    m_lower->restoreState(m_settings->value(kSplitter2).toByteArray());
    // Only values registered by now are restored; one registered later waits for another call.
    // Restoring a check mark that differs fires toggled, which writes the same value back.
    for (const auto& [key, restore] : m_kept)
        if (const QVariant value = m_settings->value(key); value.isValid()) restore(value);
    fillRecentMenu();
}

QStringList WindowMemory::recentPackages() const {
    if (!m_settings) return {};
    QStringList list = m_settings->value(kRecent).toStringList();
    // The stored list may have been edited by hand, so blanks, repeats and excess entries are
    // dropped on each read; of repeats the first, newest, stays.
    list.removeAll(QString());
    list.removeDuplicates();
    while (list.size() > kRecentCount)
        list.removeLast();
    return list;
}

void WindowMemory::rememberPackage(const QString& path) {
    if (!m_settings) return;
    // The absolute path makes relative spellings of one file match, so reopening it moves it to
    // the top. With ten others stored, the list grows to eleven and loses its last.
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList list = recentPackages();
    list.removeAll(full);
    list.prepend(full);
    while (list.size() > kRecentCount)
        list.removeLast();
    m_settings->setValue(kRecent, list);
    fillRecentMenu();
}

void WindowMemory::forgetRecent(const QString& path) {
    if (!m_settings) return;
    QStringList now = recentPackages();
    now.removeAll(path);
    m_settings->setValue(kRecent, now);
    fillRecentMenu();
}

void WindowMemory::fillRecentMenu() {
    m_recentMenu->clear();
    const QStringList list = recentPackages();
    for (int i = 0; i < list.size(); ++i) {
        const QString path = list[i];
        QString caption = QFileInfo(path).fileName();
        // A single & would mark a shortcut letter: "R&D.mrp" has to become "R&&D.mrp" to show as
        // written.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Items one to nine take their digit as mnemonic, the tenth takes 0. The file name is
        // appended after arg(), so a "%1" in it stays untouched.
        QAction* item = m_recentMenu->addAction(
            (i < 9 ? QStringLiteral("&%1  ").arg(i + 1) : QStringLiteral("1&0  ")) + caption);
        item->setObjectName(QStringLiteral("MI_Recent%1").arg(i + 1));
        item->setToolTip(path);
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            // A package that is gone leaves the list when it is asked for.
            if (!QFileInfo::exists(path)) forgetRecent(path);
            // Sent for a missing package too, so the receiver must cope with a path that no longer
            // exists.
            emit openRequested(path);
        });
    }
    if (!list.isEmpty()) {
        m_recentMenu->addSeparator();
        QAction* clear = m_recentMenu->addAction(QCoreApplication::translate("TXMRP", "清除列表"));
        clear->setObjectName(QStringLiteral("MI_ClearRecent"));
        connect(clear, &QAction::triggered, this, [this] {
            if (m_settings) m_settings->remove(kRecent);
            fillRecentMenu();
        });
    }
    m_recentMenu->setEnabled(!list.isEmpty());
}

void WindowMemory::saveWindowState() {
    if (!m_settings) return;
    m_settings->setValue(kGeometry, m_window->saveGeometry());
    m_settings->setValue(kState, m_window->saveState());
    m_settings->setValue(kSplitter1, m_upper->saveState());
    m_settings->setValue(kSplitter2, m_lower->saveState());
    m_settings->sync();
}

void WindowMemory::keepCheckMark(QAction* item, const QString& key) {
    keepValue(key, [item](const QVariant& on) { item->setChecked(on.toBool()); });
    connect(item, &QAction::toggled, this, [this, key](bool on) { remember(key, on); });
}

void WindowMemory::keepValue(const QString& key, std::function<void(const QVariant&)> restore) {
    m_kept.emplace_back(key, std::move(restore));
}

void WindowMemory::remember(const QString& key, const QVariant& value) {
    if (!m_settings) return;
    m_settings->setValue(key, value);
    m_settings->sync();
}

void WindowMemory::rememberLanguage(const QString& code) {
    remember(kLanguage, code);
}

QString WindowMemory::dialogFolder(FileKind kind, const QString& packagePath) const {
    // With a settings file the in-memory folders are not consulted, even when the file holds none
    // for this kind.
    const QString last = m_settings ? m_settings->value(folderKey(kind)).toString()
                                    : m_lastFolders[std::size_t(kind)];
    // A remembered folder that has since been deleted is passed over, not offered.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    if (!packagePath.isEmpty()) return QFileInfo(packagePath).absolutePath();
    return QDir::homePath();
}

void WindowMemory::rememberFolder(FileKind kind, const QString& pickedFile) {
    const QString folder = QFileInfo(pickedFile).absolutePath();
    m_lastFolders[std::size_t(kind)] = folder;
    if (m_settings) m_settings->setValue(folderKey(kind), folder);
}
