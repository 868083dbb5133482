// The picture panel: drawing, width controls and the magnifier.

#include "xmrp.h"

#include "imagebox.h"
#include "magnifier.h"

#include "text/integer.h"
#include "viewer/magnifier.h"
#include "viewer/width.h"

#include <QAction>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

using namespace pakscope;

// The label holds its own pixmap, so a change to ViewBitmap stays unseen until this runs; each
// method here that draws calls it last.
void TXMRP::showViewBitmap() { Image1->setPixmap(QPixmap::fromImage(ViewBitmap.image())); }

void TXMRP::ResetViewBitmap() {
    viewer::ResetViewBitmap(ViewBitmap);
    showViewBitmap();
}

void TXMRP::DrawPixels(std::span<const std::uint8_t> data, std::uint32_t byteCount,
                       std::int32_t width) {
    viewer::DrawPixels(ViewBitmap, data, byteCount, width);
    showViewBitmap();
}

// Takes the width from BitmapWidth, so a caller sets that field before calling.
void TXMRP::Replot() {
    m_replot.Replot(ViewBitmap, BitmapWidth);
    showViewBitmap();
}

void TXMRP::UncheckWidthItems() {
    for (QAction* item : {MI_Bitmapwidth8dots, MI_Bitmapwidth16dots, MI_Bitmapwidth24dots,
                          MI_Bitmapwidth32dots, MI_Bitmapwidth64dots, MI_Bitmapwidth128dots,
                          MI_Bitmapwidth256dots})
        item->setChecked(false);
}

// Sets the width, the text field and, when the guess asks for it, the marks, but draws nothing:
// showing the picture at the new width needs a separate draw.
void TXMRP::GuessBitmapWidth(std::uint32_t byteCount) {
    const viewer::WidthGuess guess = viewer::GuessBitmapWidth(byteCount);
    BitmapWidth = guess.width;
    Edit1->setText(QString::number(BitmapWidth));
    if (guess.clearsMarks) UncheckWidthItems();
}

void TXMRP::setWidthItem(std::int32_t width, QAction* item) {
    clearNote();
    BitmapWidth = width;
    Replot();
    // Clearing comes before the check below; the other way round an item from the list would lose
    // its own new mark.
    UncheckWidthItems();
    Edit1->setText(QString::number(width));
    item->setChecked(true);
}

void TXMRP::UserRePlot() {
    clearNote();
    const QString typed = Edit1->text();
    const auto width = text::ParseInteger(typed.toStdString());
    if (!width) {
        // Nothing changes: width, marks and picture stay as they were.
        m_errorBox(QString::fromStdString(text::NotValidIntegerMessage(typed.toStdString())));
        return;
    }
    // Reached only with a parsed number. The field already shows what was typed, so it is not
    // rewritten here as in setWidthItem.
    BitmapWidth = *width;
    UncheckWidthItems();
    Replot();
}

void TXMRP::stepWidth(std::int32_t step) {
    clearNote();
    // A negative step is handed over as its size: -8 calls SubtractFromWidth with 8. The helper
    // decides the resulting width, so the field is filled from BitmapWidth afterwards.
    BitmapWidth = step > 0 ? viewer::AddToWidth(BitmapWidth, step)
                           : viewer::SubtractFromWidth(BitmapWidth, -step);
    Edit1->setText(QString::number(BitmapWidth));
    UncheckWidthItems();
    Replot();
}

void TXMRP::MagnifyImage() {
    clearNote();
    // Placement happens only when the window is created; while the pointer stays set, later calls
    // leave its position alone.
    if (!MagnifierForm) {
        // A tool window of the main window: it stays above it, beside the picture panel.
        MagnifierForm = new MagnifierWindow(this);
        const QRect picture(Panel3->mapToGlobal(QPoint(0, 0)), Panel3->size());
        const QScreen* screen = this->screen();
        // QRect::right() is the last column inside the frame, hence the + 1 in the fallback: a
        // frame at x 100 and 800 wide ends at 899, and the magnifier starts at 900.
        MagnifierForm->move(
            screen ? viewer::MagnifierPlace(screen->availableGeometry(), frameGeometry(), picture,
                                            MagnifierForm->frameGeometry().size())
                   : QPoint(frameGeometry().right() + 1, picture.top()));
    }
    MagnifierForm->show();
    MagnifierForm->raise();
    // Set once the window exists, because SaveMsXY tests this flag alone before UpdateMagnifier
    // uses the pointer unchecked.
    MagnifierActive = true;
}

// The position is stored even while the magnifier is off, so UpdateMagnifier has the latest one
// whenever it runs.
void TXMRP::SaveMsXY(int x, int y) {
    ImageMouseX = x;
    ImageMouseY = y;
    if (MagnifierActive) UpdateMagnifier();
}

void TXMRP::UpdateMagnifier() {
    MagnifierForm->MagnifierBitmap =
        viewer::UpdateMagnifier(MagnifierForm->MagnifierBitmap, ViewBitmap, ImageMouseX, ImageMouseY);
    MagnifierForm->showBitmap();
}
