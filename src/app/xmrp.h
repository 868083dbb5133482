#pragma once
// The main window: entry grid, picture panel (Panel3), dump view, status bar and menus.
// The window is spread over xmrp.cpp (layout and look), xmrp_menus.cpp, xmrp_grid.cpp (the
// grid and its mouse and keys), xmrp_inspect.cpp (opening a package, showing an entry),
// xmrp_edit.cpp (changing entries: the edit plan), xmrp_save.cpp (saving the plan, and the
// question about unsaved changes) and xmrp_checks.cpp (the stream checks behind the grid's
// "stored" and "unpacked" columns, made on a worker thread).

#include "health/streams.h"
#include "package/loader.h"
#include "roundtrip/editplan.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class EntryGrid;
class EntryModel;
class HexMemo;
class PicturePanel;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPushButton;

class QSortFilterProxyModel;
class QThread;
class VerifyWindow;
class CompareWindow;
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
    QLineEdit* FilterEdit = nullptr;  // shows only the rows whose name holds its text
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
    QMenu* MI_OpenRecent = nullptr;  // the last packages opened, newest first
    QAction* MI_Save = nullptr;
    QAction* MI_SaveAs = nullptr;
    QAction* MI_SavetonewMRPfile = nullptr;
    QAction* MI_Extractfiles = nullptr;
    QAction* MI_Verify = nullptr;       // the open package's findings in a list
    QAction* MI_CompareWith = nullptr;  // the open package against another one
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
    QAction* MI_FindWidth = nullptr;         // the picture panel's "Find width"
    QAction* MI_ShowWholePicture = nullptr;  // the picture panel's "Show whole picture"
    QAction* MI_SavePicturePng = nullptr;    // "Save picture as PNG..."
    // The Edit menu; the grid's context menu holds the same items.
    QMenu* MI_Edit = nullptr;
    QAction* MI_ReplaceWithFile = nullptr;
    QAction* MI_SaveEntryAs = nullptr;
    QAction* MI_Rename = nullptr;
    QAction* MI_Delete = nullptr;
    QAction* MI_AddFiles = nullptr;
    QAction* MI_ReplacePicture = nullptr;
    QMenu* GridMenu = nullptr;
    // The Option menu: the language of the windows, remembered in the settings file.
    QMenu* MI_Option = nullptr;
    QMenu* MI_Language = nullptr;
    QAction* MI_LangChinese = nullptr;
    QAction* MI_LangEnglish = nullptr;

    // State the inspector keeps for the program's life.
    [[nodiscard]] const pakscope::LoadedPackage& package() const { return m_package; }
    [[nodiscard]] const QString& currentPackagePath() const { return CurrentPackagePath; }
    // The open package's file as opened at load: every read of the package goes through it,
    // so its bytes stay those the grid describes when another file takes its name.
    [[nodiscard]] const std::shared_ptr<const pakscope::files::RegularFile>& packageFile() const {
        return m_packageFile;
    }
    [[nodiscard]] const std::string& exeDirectory() const { return ExeDirectory; }
    // The changes held over the open package, not yet written.
    [[nodiscard]] const pakscope::roundtrip::EditPlan& editPlan() const { return m_plan; }
    // The stream checks of the open package are still being made.
    [[nodiscard]] bool streamChecksPending() const { return m_checksPending; }
    // Waits for every check run under way to end and shows what the newest found: for tests
    // and measurements.
    void finishStreamChecks();
    // Waits for the verify and compare runs under way and shows what they found: for tests.
    void finishHealthRuns();
    // The windows of Verify and Compare with..., once they were opened.
    [[nodiscard]] VerifyWindow* verifyWindow() const { return m_verifyWindow; }
    [[nodiscard]] CompareWindow* compareWindow() const { return m_compareWindow; }
    // Selects the row of the open package's entry (its catalogue index) in the grid, showing
    // it when the filter hides it, and inspects it.
    void selectCatalogueEntry(std::size_t entry);

    // Hooks for tests: the next answer of the open dialog, of the dialogs that pick files for
    // the edit items (Add files takes them all, the others the first), of the save dialogs,
    // of the rename box and of the unsaved-changes question; and where problems are told
    // instead of a message box.
    void setNextOpenFileName(const QString& path) { m_nextOpenFileName = path; }
    void setNextFileNames(const QStringList& paths) { m_nextFileNames = paths; }
    void setNextSaveFileName(const QString& path) { m_nextSaveFileName = path; }
    void setNextRenameText(const QString& text) { m_nextRenameText = text; }
    void setNextQuestionAnswer(QMessageBox::StandardButton answer) { m_nextAnswer = answer; }
    void setProblemHook(std::function<void(const QString&)> hook) {
        m_problemHook = std::move(hook);
    }

    // The kinds of file the dialogs pick, each with the folder its dialog starts in: the last
    // folder a file of the kind was picked in (remembered in the settings file), else the
    // open package's folder, else the home folder.
    enum class FileKind { Packages, LooseFiles, Pictures };
    [[nodiscard]] QString dialogFolder(FileKind kind) const;

    // Where the window keeps what it remembers: the recent packages, its size, place and
    // splitters, the language. Setting the file restores what it holds; without one (tests)
    // nothing is remembered.
    void setSettingsFile(const QString& path);
    [[nodiscard]] QSettings* settings() const { return m_settings.get(); }
    // The recent packages, newest first, at most kRecentCount.
    static constexpr int kRecentCount = 10;
    [[nodiscard]] QStringList recentPackages() const;
    // Opens a package named from outside the File menu (the command line, a drop): asks about
    // unsaved changes first, as the File menu's open does.
    void openPackageFrom(const QString& path);

    // Called after each package that loads; the extraction dialog follows it.
    std::function<void()> onPackageLoaded;
    // Menu actions handled by the other windows.
    std::function<void()> onExtractFiles;
    std::function<void()> onSaveToNewPackage;

signals:
    // The grid's "stored" and "unpacked" columns are filled for the open package.
    void streamChecksShown();

public slots:
    void MI_OpenFileClick();
    void LoadPackage(const QString& path);
    void recordMS_XY(int x, int y);
    void checkThisFile();
    void inspectEntry(std::size_t entry, bool forceDecompress = false);
    void MI_HexDumpClick();
    void MI_AutodoGUnZipClick();
    void Button1Click();
    void MI_ReplaceWithFileClick();
    void MI_SaveEntryAsClick();
    void MI_RenameClick();
    void MI_DeleteClick();
    void MI_AddFilesClick();
    void MI_ReplacePictureClick();
    void MI_SavePicturePngClick();
    void MI_VerifyClick();
    void MI_CompareWithClick();
    // Switches the windows to the language ("zh", "en") and remembers it.
    void chooseLanguage(const QString& code);
    // A pixel clicked in the picture window: its line in the dump, when the dump shows it.
    void showPixelInDump(quint64 offset);
    bool MI_SaveClick();
    bool MI_SaveAsClick();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    void buildOptionMenu();
    // Every caption of the window in the current language, and the texts that depend on what
    // is shown (title, label above the dump, the grid's words) again.
    void retranslateUi();
    void showLanguageChecks();
    void buildGrid();
    void buildUpperPanel();
    void buildLowerPanel();
    void applyLook();
    void layoutLowerPanel();
    void fitGridColumns();
    void fitColumnsToWidth();
    void startStreamChecks();
    void showStreamChecks(std::uint64_t generation,
                          std::shared_ptr<std::vector<pakscope::health::StreamCheck>> checks);
    void settleStreamChecks(bool stop, bool wait);
    void inspectCell(const QModelIndex& cell);
    void setNote(const QString& text);
    void clearNote();
    void showWalkEnd();
    void clearShownEntry();
    [[nodiscard]] QString shownEntryLabel() const;
    void buildEditMenu();
    void updateEditItems();
    void updateTitle();
    void planChanged(std::optional<std::size_t> showRow);
    void tellProblem(const QString& text);
    [[nodiscard]] std::optional<std::size_t> currentRow() const;
    [[nodiscard]] std::vector<std::size_t> selectedRows() const;
    [[nodiscard]] QString pickOpenName(FileKind kind, const QString& caption,
                                       const QString& filter);
    [[nodiscard]] QStringList pickFiles(FileKind kind, const QString& filter, bool many);
    // `name` is the file name offered, in the kind's folder.
    [[nodiscard]] QString pickSaveName(FileKind kind, const QString& name);
    void rememberFolder(FileKind kind, const QString& pickedFile);
    [[nodiscard]] bool savePlan(const QString& path);
    // True when the window may go on to drop the plan: nothing unsaved, saved, or discarded.
    [[nodiscard]] bool settleUnsavedChanges();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Inspector state.
    pakscope::LoadedPackage m_package;
    std::shared_ptr<const pakscope::files::RegularFile> m_packageFile;
    QString CurrentPackagePath;
    std::string ExeDirectory;
    EntryModel* m_entries = nullptr;  // StrGrid1's rows
    QSortFilterProxyModel* m_shownRows =
        nullptr;  // m_entries filtered and sorted: StrGrid1's model
    int m_mouseX = 0;
    int m_mouseY = 0;
    pakscope::roundtrip::EditPlan m_plan;     // what Save writes; StrGrid1's rows
    std::optional<std::size_t> m_shownEntry;  // plan row whose bytes are on screen
    std::shared_ptr<const std::vector<std::uint8_t>> m_dumped;  // the bytes in the dump view
    bool m_shownDecompressed = false;  // the bytes on screen are the decompressed stream
    // What the label above the dump says about the shown entry, kept so it can be told again
    // in another language.
    struct ShownFacts {
        bool dumped = false;  // the dump was made (Auto Hex Dump on)
        bool gzip = false;
        bool decompressed = false;
        bool cut = false;
        bool failed = false;
        std::size_t bytes = 0;              // the bytes on screen
        std::optional<std::uint64_t> held;  // the file ends inside the entry: what it holds
    };
    ShownFacts m_shownFacts;
    bool m_fittingColumns = false;    // the window, not the user, is sizing grid columns
    bool m_userSizedColumns = false;  // the user dragged a column: leave the widths alone

    // Stream check runs: the newest one's results are shown; older ones are told to stop, and
    // what they send is dropped. The window waits for all of them when it goes.
    struct CheckRun {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread thread;
    };
    std::vector<std::unique_ptr<CheckRun>> m_checkRuns;
    std::uint64_t m_checkGeneration = 0;
    bool m_checksPending = false;

    // Verify and Compare with...: each run on a thread of its own; the newest run's report is
    // shown. The window waits for the runs under way when it goes.
    template <class Result>
    void runHealthWork(std::function<Result()> work, std::function<void(Result)> show);
    VerifyWindow* m_verifyWindow = nullptr;
    CompareWindow* m_compareWindow = nullptr;
    std::vector<QPointer<QThread>> m_healthRuns;
    std::uint64_t m_verifyGeneration = 0;
    std::uint64_t m_compareGeneration = 0;

    QString m_nextOpenFileName;
    QStringList m_nextFileNames;
    QString m_nextSaveFileName;
    std::optional<QString> m_nextRenameText;
    std::optional<QMessageBox::StandardButton> m_nextAnswer;
    std::function<void(const QString&)> m_problemHook;
    // The last folder of each kind, when there is no settings file to keep it in.
    std::array<QString, 3> m_lastFolders;

    // What the window remembers (xmrp_memory.cpp).
    void rememberPackage(const QString& path);
    void fillRecentMenu();
    void saveWindowState();
    std::unique_ptr<QSettings> m_settings;
};
