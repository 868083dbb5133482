#pragma once
// The main window: entry grid, picture panel (Panel3), dump view, status bar and menus.
// The window is spread over xmrp.cpp (layout and look), xmrp_menus.cpp, xmrp_grid.cpp (the
// grid and its mouse and keys) and xmrp_inspect.cpp (opening a package, showing an entry).

#include "package/loader.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class EntryGrid;
class EntryModel;
class HexMemo;
class PicturePanel;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPushButton;
class QSplitter;
class QStatusBar;

// "Pakscope" and the version tag: the window caption at start.
QString ApplicationTitle();

class TXMRP : public QMainWindow {
    Q_OBJECT
public:
    explicit TXMRP(QWidget* parent = nullptr);
    ~TXMRP() override;

    // Controls, named as on the form. Panel3 is the picture panel with the image box, the
    // width controls and the magnifier.
    QWidget* Panel1 = nullptr;
    EntryGrid* StrGrid1 = nullptr;
    QSplitter* Splitter2 = nullptr;
    PicturePanel* Panel3 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    HexMemo* Memo1 = nullptr;
    QStatusBar* StatBar1 = nullptr;
    std::array<QLabel*, 6> StatusPanels{};
    QMenuBar* MainMenu1 = nullptr;

    QMenu* MI_File = nullptr;
    QAction* MI_OpenFile = nullptr;
    QAction* MI_SavetonewMRPfile = nullptr;
    QAction* MI_Extractfiles = nullptr;
    QAction* MI_Exit = nullptr;
    QMenu* MI_AutoWork = nullptr;
    QAction* MI_HexDump = nullptr;
    QAction* MI_AutodoGUnZip = nullptr;
    // The picture panel's width items, shown in this window's menu.
    QAction* MI_Bitmapwidth8dots = nullptr;
    QAction* MI_Bitmapwidth16dots = nullptr;
    QAction* MI_Bitmapwidth24dots = nullptr;
    QAction* MI_Bitmapwidth32dots = nullptr;
    QAction* MI_Bitmapwidth64dots = nullptr;
    QAction* MI_Bitmapwidth128dots = nullptr;
    QAction* MI_Bitmapwidth256dots = nullptr;

    // State the inspector keeps for the program's life.
    [[nodiscard]] const pakscope::LoadedPackage& package() const { return m_package; }
    [[nodiscard]] const QString& currentPackagePath() const { return CurrentPackagePath; }
    [[nodiscard]] const std::string& exeDirectory() const { return ExeDirectory; }

    // Hook for tests: the next answer of the open dialog.
    void setNextOpenFileName(const QString& path) { m_nextOpenFileName = path; }

    // Called after each package that loads; the extraction dialog follows it.
    std::function<void()> onPackageLoaded;
    // Menu actions handled by the other windows.
    std::function<void()> onExtractFiles;
    std::function<void()> onSaveToNewPackage;

public slots:
    void MI_OpenFileClick();
    void LoadPackage(const QString& path);
    void recordMS_XY(int x, int y);
    void checkThisFile();
    void inspectEntry(std::size_t entry, bool forceDecompress = false);
    void MI_HexDumpClick();
    void MI_AutodoGUnZipClick();
    void Button1Click();

private:
    void FormCreate();
    void buildMenus();
    void buildGrid();
    void buildUpperPanel();
    void buildLowerPanel();
    void applyLook();
    void layoutLowerPanel();
    void fitGridColumns();
    void fitNameColumn();
    void inspectCell(const QModelIndex& cell);
    void setNote(const QString& text);
    void clearNote();
    void showWalkEnd();
    void clearShownEntry();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Inspector state.
    pakscope::LoadedPackage m_package;
    QString CurrentPackagePath;
    std::string ExeDirectory;
    EntryModel* m_entries = nullptr;  // StrGrid1's rows
    int m_mouseX = 0;
    int m_mouseY = 0;
    std::optional<std::size_t> m_shownEntry;  // entry whose bytes are on screen, for Button1
    bool m_fittingColumns = false;            // the window, not the user, is sizing grid columns
    bool m_userSizedColumns = false;          // the user dragged a column: leave the widths alone

    QString m_nextOpenFileName;
};
