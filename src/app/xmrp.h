#pragma once
// The main window: the entry grid, the picture panel, the dump view, the status bar and the
// menus. The window lays out the design's controls (xmrp.cpp; its look in mainlook.cpp, its
// menus in mainmenus.cpp) and routes each menu item to the class that does the work: EntryGrid
// (the rows), PackageSession (the open package and its edit plan), EntryInspector (the entry on
// screen), WindowMemory (what is kept between runs), HealthRuns (the checks made beside the
// window). The handlers are in xmrp_file.cpp (the File menu) and xmrp_handlers.cpp (the
// entries); xmrp_menus.cpp tells the captions again when the language changes.

#include "healthruns.h"
#include "packagesession.h"
#include "windowmemory.h"

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class DiskWatch;
class DumpPanel;
class EntryGrid;
class EntryInspector;
class LatestRun;
class FilePicker;
class FindInEntries;
class HexMemo;
class LanguageMenu;
class PicturePanel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressDialog;
class QPushButton;
class QSplitter;
class QStatusBar;
class UserAnswers;

// "Pakscope" and the version tag: the window caption at start.
QString ApplicationTitle();

class TXMRP : public QMainWindow {
    Q_OBJECT
public:
    explicit TXMRP(QWidget* parent = nullptr);
    ~TXMRP() override;

    // The design's controls.
    QWidget* Panel1 = nullptr;        // upper half: the filter box and grid, the picture panel
    QLineEdit* FilterEdit = nullptr;  // shows only the rows whose name holds its text
    EntryGrid* StrGrid1 = nullptr;    // one row per entry of the open package
    QSplitter* Splitter2 = nullptr;   // between the grid and the picture panel
    PicturePanel* Panel3 = nullptr;   // image box, width controls, magnifier
    QSplitter* Splitter1 = nullptr;   // between the upper and the lower half
    DumpPanel* Panel2 = nullptr;      // lower half: button, label, dump and text views, status
    QPushButton* Button1 = nullptr;   // "gzip extract !": decompresses the shown entry on demand
    QLabel* Label1 = nullptr;         // what the shown entry is: name, gzip, lengths
    HexMemo* Memo1 = nullptr;         // the hex dump of the shown entry
    QStatusBar* StatBar1 = nullptr;   // the six panels below
    // File size, header size, entry count, notes (what the last action did), the index's
    // walk end, the info block's place.
    std::array<QLabel*, 6> StatusPanels{};
    static constexpr std::size_t kFileSizePanel = 0, kHeaderSizePanel = 1, kContentPanel = 2,
                                 kNotePanel = 3, kWalkEndPanel = 4, kInfoPanel = 5;
    QMenuBar* MainMenu1 = nullptr;

    QMenu* MI_File = nullptr;
    QAction* MI_OpenFile = nullptr;          // opens a package
    QMenu* MI_OpenRecent = nullptr;          // the last packages opened, newest first
    QAction* MI_Save = nullptr;              // the open package with its changes
    QAction* MI_SaveAs = nullptr;            // the same, to another file
    QAction* MI_SavetonewMRPfile = nullptr;  // a new composition in the builder
    QAction* MI_Extractfiles = nullptr;      // the extraction dialog
    QAction* MI_Verify = nullptr;            // the open package's findings in a list
    QAction* MI_CompareWith = nullptr;       // the open package against another one
    QAction* MI_Exit = nullptr;
    QMenu* MI_AutoWork = nullptr;            // what is done at each click on an entry
    QAction* MI_HexDump = nullptr;           // dump the entry (else its name only)
    QAction* MI_AutodoGUnZip = nullptr;      // decompress a gzip entry before dumping it
    QAction* MI_Bitmapwidth8dots = nullptr;  // the picture panel's width items, 8 ... 256
    QAction* MI_Bitmapwidth16dots = nullptr;
    QAction* MI_Bitmapwidth24dots = nullptr;
    QAction* MI_Bitmapwidth32dots = nullptr;
    QAction* MI_Bitmapwidth64dots = nullptr;
    QAction* MI_Bitmapwidth128dots = nullptr;
    QAction* MI_Bitmapwidth256dots = nullptr;
    QAction* MI_FindWidth = nullptr;         // the picture panel's "Find width"
    QAction* MI_FindOnClick = nullptr;       // the picture panel's "Find the width on every click"
    QAction* MI_TopBitsRed = nullptr;        // the picture panel's "Top bits are red"
    QAction* MI_ShowWholePicture = nullptr;  // the picture panel's "Show whole picture"
    QAction* MI_SavePicturePng = nullptr;    // "Save picture as PNG..."
    QMenu* MI_Edit = nullptr;                // changes to the open package's entries
    QAction* MI_Undo = nullptr;              // takes the last change back, named in its text
    QAction* MI_Redo = nullptr;              // makes the change last taken back again
    QAction* MI_ReplaceWithFile = nullptr;   // the current entry's content from a file
    QAction* MI_SaveEntryAs = nullptr;       // the current entry's bytes to a file
    QAction* MI_Rename = nullptr;
    QAction* MI_Delete = nullptr;  // the selected entries
    QAction* MI_AddFiles = nullptr;
    QAction* MI_ReplacePicture = nullptr;  // a picture entry's pixels from a PNG
    QAction* MI_FindInEntries = nullptr;   // a text or bytes in every entry, in its own window
    QMenu* GridMenu = nullptr;             // the grid's context menu: the Edit menu's items
    QMenu* MI_Option = nullptr;
    QMenu* MI_Language = nullptr;  // the language of the windows, remembered
    // The Language menu's item of a language code ("zh", "zh_CN", "zh_TW", "en").
    [[nodiscard]] QAction* languageItem(const QString& code) const;

    [[nodiscard]] const pakscope::LoadedPackage& package() const { return m_session.package(); }
    [[nodiscard]] const QString& currentPackagePath() const { return m_session.path(); }
    [[nodiscard]] const PackageSession::File& packageFile() const { return m_session.file(); }
    [[nodiscard]] const std::string& exeDirectory() const { return ExeDirectory; }
    [[nodiscard]] const pakscope::roundtrip::EditPlan& editPlan() const { return m_session.plan(); }
    // The stream checks of the open package are still being made; finishStreamChecks waits
    // for them and shows what the newest found, finishHealthRuns the same for Verify and
    // Compare with...: for tests and measurements.
    [[nodiscard]] bool streamChecksPending() const { return m_runs->checksPending(); }
    void finishStreamChecks() { m_runs->finishChecks(); }
    void finishHealthRuns() { m_runs->finishReports(); }
    // Less than the CLI's budget of decompressed bytes for the checks (tests).
    void setMaxUnpacked(std::uint64_t bytes) { m_runs->setMaxUnpacked(bytes); }
    [[nodiscard]] VerifyWindow* verifyWindow() const { return m_runs->verifyWindow(); }
    [[nodiscard]] CompareWindow* compareWindow() const { return m_runs->compareWindow(); }
    // The Find in entries window, once it has been opened.
    [[nodiscard]] FindInEntries* findWindow() const { return m_findWindow; }
    // Selects the row of the open package's entry (its catalogue index) in the grid, showing
    // it when the filter hides it, and inspects it.
    void selectCatalogueEntry(std::size_t entry);

    // Every question, file dialog and message of the window goes through these answers.
    void setAnswers(std::shared_ptr<UserAnswers> answers);
    [[nodiscard]] UserAnswers& answers() const;

    using FileKind = WindowMemory::FileKind;
    [[nodiscard]] QString dialogFolder(FileKind kind) const;
    // Where the window keeps what it remembers; without a file (tests) nothing is kept.
    void setSettingsFile(const QString& path) { m_memory->setSettingsFile(path); }
    [[nodiscard]] QSettings* settings() const { return m_memory->settings(); }
    static constexpr int kRecentCount = WindowMemory::kRecentCount;
    [[nodiscard]] QStringList recentPackages() const { return m_memory->recentPackages(); }
    // Opens a package named from outside the File menu (the command line, a drop, the recent
    // list): asks about unsaved changes first, as the File menu's open does.
    void openPackageFrom(const QString& path);
    // The package at `path` is the one open here, with changes not yet saved.
    [[nodiscard]] bool holdsUnsavedChanges(const std::filesystem::path& path) const {
        return m_session.holdsUnsavedChanges(path);
    }
    // What follows the open package on disk.
    [[nodiscard]] DiskWatch& diskWatch() const { return *m_watch; }
    // Called with the saving's progress dialog once a frame while a save goes on (tests).
    void setProgressHook(std::function<void(QProgressDialog&)> hook) {
        m_progressHook = std::move(hook);
    }

signals:
    // The grid's "stored" and "unpacked" columns are filled for the open package.
    void streamChecksShown();
    // Each package that loads (the extraction dialog follows it), and the File menu's items
    // that other windows handle.
    void packageLoaded();
    void extractFilesWanted();
    void newPackageWanted();

public slots:
    void MI_OpenFileClick();
    void LoadPackage(const QString& path);
    void inspectEntry(std::size_t entry, bool forceDecompress = false);
    void MI_HexDumpClick();
    void MI_AutodoGUnZipClick();
    void Button1Click();
    void MI_UndoClick();
    void MI_RedoClick();
    void MI_ReplaceWithFileClick();
    void MI_SaveEntryAsClick();
    void MI_RenameClick();
    void MI_DeleteClick();
    void MI_AddFilesClick();
    void MI_ReplacePictureClick();
    void MI_FindInEntriesClick();
    void MI_SavePicturePngClick();
    void MI_ShowWholePictureClick();
    void MI_VerifyClick();
    void MI_CompareWithClick();
    // Switches the windows to the language ("zh", "en") and remembers it.
    void chooseLanguage(const QString& code);
    bool MI_SaveClick();
    bool MI_SaveAsClick();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void buildUpperPanel();
    void buildLowerPanel();
    void wireParts();
    // Every caption again in the current language, with the texts that depend on what is shown.
    void retranslateUi();
    void setNote(const QString& text);
    void clearNote();
    // A copy from the dump was cut at its bound: the note says so and offers Save entry as...
    // for the whole entry, as a link.
    void dumpCopyCut(qsizetype copied, qsizetype selected);
    // A change of the plan or of the entry shown begins: the note goes, and text typed in the
    // text view and not yet applied is settled; false when the user goes on editing it.
    [[nodiscard]] bool beginChange();
    void showWalkEnd();
    // The header's figures and the entry count in the status panels, in the window's words
    // (zeros before a package is open).
    void showFigures();
    // Shows the package the session opened: the status panels, the title, the grid, the
    // stream checks to come; the entry shown is cleared.
    void showOpenedPackage();
    // The open package read again from disk, the entry shown kept by its name.
    void reloadPackage();
    void packageChangedOnDisk();
    void packageRemovedFromDisk();
    void updateEditItems();
    void updateTitle();
    void planChanged(std::optional<std::size_t> showRow);
    // The outcome of a change: the plan again, its note, its problem told.
    void report(const PackageSession::Outcome& outcome);
    void tellProblem(const QString& text);
    [[nodiscard]] bool savePlan(const QString& path);
    // True when the window may go on to drop the plan: nothing unsaved, saved, or discarded.
    [[nodiscard]] bool settleUnsavedChanges();

    std::string ExeDirectory;
    PackageSession m_session;
    WindowMemory* m_memory = nullptr;
    LanguageMenu* m_languages = nullptr;
    std::unique_ptr<FilePicker> m_files;
    std::unique_ptr<EntryInspector> m_inspector;
    std::unique_ptr<HealthRuns> m_runs;
    DiskWatch* m_watch = nullptr;
    FindInEntries* m_findWindow = nullptr;
    bool m_askingAboutDisk = false;  // the question about a change on disk is showing
    std::function<void(QProgressDialog&)> m_progressHook;
    std::unique_ptr<LatestRun> m_saving;  // the save under way; last, so it ends first
};
