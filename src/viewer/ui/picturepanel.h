#pragma once
// The picture panel: the 256 x 256 image box with the picture of a raw pixel entry, the width
// controls around it (edit box, step buttons, the seven width menu items), the magnifier
// button and the magnifier window it opens. It owns the picture, the width and the kept copy
// for redrawing; the main window shows the width menu items in its own menu.

#include "viewer/bitmap.h"
#include "viewer/replot.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class ImageBox;
class MagnifierWindow;
class PictureWindow;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class UserAnswers;

// The Chinese Kai-style font of the windows' labels, at a size in pixels.
[[nodiscard]] QFont KaiFont(int pixels, bool bold = false);

class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(QWidget* parent = nullptr);
    ~PicturePanel() override;

    // Controls, named as on the form.
    ImageBox* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QToolButton* SpdBtn1 = nullptr;
    QToolButton* SpdBtn2 = nullptr;
    QToolButton* SpdBtn3 = nullptr;
    QToolButton* SpdBtn4 = nullptr;
    QToolButton* SpdBtn5 = nullptr;
    QToolButton* SpdBtnFind = nullptr;  // "Find width", beside the magnifier button

    // The width menu items "Bitmap width: &8 dots" to "Bitmap width: 256 d&ots", in menu
    // order, with their shortcuts Ctrl+F1 to Ctrl+F7; only the 16-dot item is marked at start.
    QAction* MI_Bitmapwidth8dots = nullptr;
    QAction* MI_Bitmapwidth16dots = nullptr;
    QAction* MI_Bitmapwidth24dots = nullptr;
    QAction* MI_Bitmapwidth32dots = nullptr;
    QAction* MI_Bitmapwidth64dots = nullptr;
    QAction* MI_Bitmapwidth128dots = nullptr;
    QAction* MI_Bitmapwidth256dots = nullptr;
    [[nodiscard]] std::array<QAction*, 7> widthItems() const;
    // "Find width" (Ctrl+F8): the width finder's best five as thumbnails in a popup menu.
    QAction* MI_FindWidth = nullptr;
    // "Show whole picture" (Ctrl+F9, or a double click on the image box): the picture window.
    QAction* MI_ShowWholePicture = nullptr;
    // "Find the width on every click" (checked at start): a picture opens at the width finder's
    // answer when it stands out. Unchecked, only the guess from the size.
    QAction* MI_FindOnClick = nullptr;
    // "Top bits are red" (unchecked at start): the pixel words hold red in their top five bits
    // and blue in the bottom five, for the picture, the magnifier, the picture window and PNGs.
    QAction* MI_TopBitsRed = nullptr;
    [[nodiscard]] pakscope::viewer::ChannelOrder channelOrder() const;

    [[nodiscard]] const pakscope::viewer::ViewBitmap& viewBitmap() const { return ViewBitmap; }
    [[nodiscard]] std::int32_t bitmapWidth() const { return BitmapWidth; }
    [[nodiscard]] const pakscope::viewer::ReplotState& replot() const { return m_replot; }
    [[nodiscard]] MagnifierWindow* magnifierForm() const { return MagnifierForm; }
    [[nodiscard]] PictureWindow* pictureWindow() const { return m_pictureWindow; }

    // Draws a picture entry and keeps it for redrawing at other widths. Its width: the one
    // the user last set for `entry` (any number naming the entry while its package is open),
    // else the finder's answer when it stands out and MI_FindOnClick is checked, else the guess
    // from the size.
    void showPicture(std::span<const std::uint8_t> data,
                     std::optional<std::uint64_t> entry = std::nullopt);
    // The same, keeping a share of the bytes rather than a copy of them.
    void showPicture(std::shared_ptr<const std::vector<std::uint8_t>> data,
                     std::optional<std::uint64_t> entry = std::nullopt);
    // Forgets the kept picture (its package is closed) and shows the test picture.
    void forgetPicture();
    // The width `entry` opens at from now on, as if the user had set it.
    void keepEntryWidth(std::uint64_t entry, std::int32_t width);
    // Forgets the widths set for entries (another package is open).
    void forgetEntryWidths() { m_entryWidths.clear(); }

    // The entry whose picture is kept, as named to showPicture.
    [[nodiscard]] std::optional<std::uint64_t> pictureEntry() const { return m_entry; }
    // The last drawn picture entry, whole (empty before the first or after forgetPicture).
    [[nodiscard]] std::span<const std::uint8_t> pictureBytes() const { return *m_picture; }
    // The whole kept picture at the current width as a PNG, written whole or not at all.
    // False with the reason when there is no picture or it cannot be written.
    [[nodiscard]] bool savePicturePng(const QString& path, QString& error) const;
    // The popup of FindWidth while it is open (object name "WidthCandidates"), else null.
    [[nodiscard]] QMenu* widthCandidates() const { return m_widthMenu; }

    // Where the answers of the panel's dialogs and of its picture window's come from (by
    // default the person at the screen); the error box of a width that is no integer is told.
    void setAnswers(std::shared_ptr<UserAnswers> answers);
    // The caption of that error box; empty, the caption of the panel's window.
    void setErrorCaption(const QString& caption) { m_errorCaption = caption; }

signals:
    // A width control or the magnifier button was used (the main window clears its note).
    void controlUsed();
    // The kept picture or the width changed (the picture window follows).
    void pictureChanged();
    // A click in the picture window: the byte offset of that pixel in the picture entry.
    void pixelPicked(quint64 offset);

public slots:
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
    void DrawPixels(std::span<const std::uint8_t> data, std::uint32_t byteCount,
                    std::int32_t width);
    void Replot();

    // Opens the candidates popup under SpdBtnFind; a choice goes to ChooseFoundWidth.
    void FindWidth();
    // Sets the width as the step buttons do: edit box, no menu mark, Replot.
    void ChooseFoundWidth(std::int32_t width);

    void ShowWholePicture();

    void MagnifyImage();
    void SaveMsXY(int x, int y);
    void UpdateMagnifier();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the panel and its menu items in the current language.
    void retranslateUi();
    void buildControls();
    void buildWidthItems();
    void applyLook();
    void showViewBitmap();
    void setWidthItem(std::int32_t width, QAction* item);
    void stepWidth(std::int32_t step);
    // The width a picture opens at (see showPicture), with the edit box and the marks.
    void chooseWidth(std::span<const std::uint8_t> data);
    // The width now is the user's for the entry shown.
    void keepUsersWidth();
    [[nodiscard]] UserAnswers& answers() { return *m_answers; }

    pakscope::viewer::ViewBitmap ViewBitmap;
    std::int32_t BitmapWidth = 16;
    pakscope::viewer::ReplotState m_replot;
    std::shared_ptr<const std::vector<std::uint8_t>> m_picture;     // never null
    std::optional<std::uint64_t> m_entry;                           // whose picture it is
    std::unordered_map<std::uint64_t, std::int32_t> m_entryWidths;  // widths the user set
    QPointer<QMenu> m_widthMenu;  // cleared by Qt when the menu goes
    PictureWindow* m_pictureWindow = nullptr;

    MagnifierWindow* MagnifierForm = nullptr;
    bool MagnifierActive = false;
    int ImageMouseX = 0;
    int ImageMouseY = 0;

    std::shared_ptr<UserAnswers> m_answers;
    QString m_errorCaption;
};
