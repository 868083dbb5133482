#pragma once
// What the main window remembers between runs, in its settings file: the recent packages and
// the File menu's list of them, the window's size, place and splitters, the language, the
// last folder of each kind of file picked, and the values the window's parts keep (check marks,
// the entry view in front, the text view's encoding). Without a settings file (tests) nothing
// outlives the window: the folders are kept for its life only.

#include <QObject>
#include <QSettings>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QSplitter;

class WindowMemory : public QObject {
    Q_OBJECT
public:
    // The kinds of file the dialogs pick, each with a folder of its own.
    enum class FileKind { Packages, LooseFiles, Pictures };
    // The recent packages kept, newest first.
    static constexpr int kRecentCount = 10;

    // `recentMenu` is filled with the recent packages; the splitters and the window are the
    // ones whose state is kept.
    WindowMemory(QMainWindow* window, QSplitter* upper, QSplitter* lower, QMenu* recentMenu);

    // Restores what the file holds, and keeps what follows in it.
    void setSettingsFile(const QString& path);
    [[nodiscard]] QSettings* settings() const { return m_settings.get(); }

    [[nodiscard]] QStringList recentPackages() const;
    void rememberPackage(const QString& path);
    // The recent menu again (its captions follow the language).
    void fillRecentMenu();
    void saveWindowState();
    void rememberLanguage(const QString& code);
    // The item's check mark is kept under `key`: saved as it changes, restored with the
    // settings file (the item's mark stays as it is while nothing was kept).
    void keepCheckMark(QAction* item, const QString& key);
    // A value kept under `key` by its owner, which saves it with remember() as it changes:
    // `restore` is given what the settings file holds when the file is set, unless it holds
    // nothing under the key.
    void keepValue(const QString& key, std::function<void(const QVariant&)> restore);
    void remember(const QString& key, const QVariant& value);

    // The folder a dialog for the kind starts in: the last folder a file of the kind was picked
    // in, else the open package's folder, else the home folder.
    [[nodiscard]] QString dialogFolder(FileKind kind, const QString& packagePath) const;
    void rememberFolder(FileKind kind, const QString& pickedFile);

signals:
    // A recent package was chosen in the menu.
    void openRequested(const QString& path);

private:
    void forgetRecent(const QString& path);

    QMainWindow* m_window;
    QSplitter* m_upper;
    QSplitter* m_lower;
    QMenu* m_recentMenu;
    std::unique_ptr<QSettings> m_settings;
    std::array<QString, 3> m_lastFolders;  // when there is no settings file
    std::vector<std::pair<QString, std::function<void(const QVariant&)>>> m_kept;
};
