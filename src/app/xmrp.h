#pragma once
// The main window: package grid, picture panel with width controls and magnifier, dump view.

#include "package/loader.h"
#include "viewer/bitmap.h"
#include "viewer/replot.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class EntryGrid;
class HexMemo;
class ImageBox;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class MagnifierWindow;

// "Pakscope" and the version tag: the window caption at start.
QString ApplicationTitle();

class TXMRP : public QMainWindow {
    Q_OBJECT
public:
    explicit TXMRP(QWidget* parent = nullptr);
    ~TXMRP() override;

    // Controls, named as on the form.
    QWidget* Panel1 = nullptr;
    EntryGrid* StrGrid1 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* Panel3 = nullptr;
    ImageBox* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QToolButton* SpdBtn1 = nullptr;
    QToolButton* SpdBtn2 = nullptr;
    QToolButton* SpdBtn3 = nullptr;
    QToolButton* SpdBtn4 = nullptr;
    QToolButton* SpdBtn5 = nullptr;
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
    QAction* MI_Bitmapwidth8dots = nullptr;
    QAction* MI_Bitmapwidth16dots = nullptr;
    QAction* MI_Bitmapwidth24dots = nullptr;
    QAction* MI_Bitmapwidth32dots = nullptr;
    QAction* MI_Bitmapwidth64dots = nullptr;
    QAction* MI_Bitmapwidth128dots = nullptr;
    QAction* MI_Bitmapwidth256dots = nullptr;

    // State the inspector and the viewer keep for the program's life.
    [[nodiscard]] const pakscope::LoadedPackage& package() const { return m_package; }
    [[nodiscard]] const QString& currentPackagePath() const { return CurrentPackagePath; }
    [[nodiscard]] const std::string& exeDirectory() const { return ExeDirectory; }
    [[nodiscard]] const pakscope::viewer::ViewBitmap& viewBitmap() const { return ViewBitmap; }
    [[nodiscard]] std::int32_t bitmapWidth() const { return BitmapWidth; }
    [[nodiscard]] const pakscope::viewer::ReplotState& replot() const { return m_replot; }
    [[nodiscard]] MagnifierWindow* magnifierForm() const { return MagnifierForm; }

    // Hooks for tests: the next answer of the open dialog, and where error boxes go.
    void setNextOpenFileName(const QString& path) { m_nextOpenFileName = path; }
    void setErrorBoxHook(std::function<void(const QString&)> hook) { m_errorBox = std::move(hook); }

    // Called with the path of each package that loads; the extraction dialog follows it.
    std::function<void()> onPackageLoaded;
    // Menu actions handled by the other windows.
    std::function<void()> onExtractFiles;
    std::function<void()> onSaveToNewPackage;

public slots:
    void MI_OpenFileClick();
    void LoadPackage(const QString& path);
    void recordMS_XY(int x, int y);
    void checkThisFile();
    void inspectEntry(int entry, bool forceDecompress = false);
    void MI_HexDumpClick();
    void MI_AutodoGUnZipClick();
    void Button1Click();

    void set_width_8() { setWidthItem(8, MI_Bitmapwidth8dots); }
    void set_width_16() { setWidthItem(16, MI_Bitmapwidth16dots); }
    void set_width_24() { setWidthItem(24, MI_Bitmapwidth24dots); }
    void set_width_32() { setWidthItem(32, MI_Bitmapwidth32dots); }
    void set_width_64() { setWidthItem(64, MI_Bitmapwidth64dots); }
    void set_width_128() { setWidthItem(128, MI_Bitmapwidth128dots); }
    void set_width_256() { setWidthItem(256, MI_Bitmapwidth256dots); }
    void UserRePlot();
    void Width_sub_4() { stepWidth(-4); }
    void Width_add_4() { stepWidth(4); }
    void Width_sub_16() { stepWidth(-16); }
    void Width_add_16() { stepWidth(16); }
    void UncheckWidthItems();
    void GuessBitmapWidth(std::uint32_t byteCount);
    void ResetViewBitmap();
    void DrawPixels(std::span<const std::uint8_t> data, std::uint32_t byteCount, std::int32_t width);
    void Replot();

    void MagnifyImage();
    void SaveMsXY(int x, int y);
    void UpdateMagnifier();

private:
    void FormCreate();
    void buildMenus();
    void buildUpperPanel();
    void buildLowerPanel();
    void applyLook();
    void showViewBitmap();
    void setWidthItem(std::int32_t width, QAction* item);
    void stepWidth(std::int32_t step);
    void layoutLowerPanel();
    void fitGridColumns();
    void fitNameColumn();
    void setNote(const QString& text);
    void clearNote();
    void showWalkEnd();
    void clearShownEntry();
    void connectHandler(QAction* item, void (TXMRP::*handler)());
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Inspector state.
    pakscope::LoadedPackage m_package;
    QString CurrentPackagePath;
    std::string ExeDirectory;
    int m_mouseX = 0;
    int m_mouseY = 0;
    int m_shownEntry = -1;  // entry whose bytes are on screen, for Button1
    bool m_fittingColumns = false;   // the window, not the user, is sizing grid columns
    bool m_userSizedColumns = false; // the user dragged a column: leave the widths alone

    // Viewer state.
    pakscope::viewer::ViewBitmap ViewBitmap;
    std::int32_t BitmapWidth = 16;
    pakscope::viewer::ReplotState m_replot;

    // Magnifier state.
    MagnifierWindow* MagnifierForm = nullptr;
    bool MagnifierActive = false;
    int ImageMouseX = 0;
    int ImageMouseY = 0;

    QString m_nextOpenFileName;
    std::function<void(const QString&)> m_errorBox;
};
