/*
 * Holds one raw picture and the width it is read at, and keeps the image box, edit box and menu
 * marks in step with them. A picture comes in through showPicture, which settles the width, draws
 * into ViewBitmap and keeps the bytes; the width controls then change BitmapWidth and call Replot,
 * which draws from those bytes again. ViewBitmap reaches the screen only through showViewBitmap.
 * Listeners read the panel's state when pictureChanged arrives, so that signal comes after the
 * state is complete.
 */
#include "picturepanel.h"

#include "icons.h"
#include "imagebox.h"
#include "magnifier.h"
#include "markeditem.h"
#include "picturewindow.h"

#include "dialogs/useranswers.h"
#include "text/integer.h"
#include "viewer/magnifier.h"
#include "viewer/width.h"
#include "viewer/widthchoice.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <climits>

using namespace pakscope;

// Qt tries the families in order and takes one that is installed. The size is in pixels, not
// points, to suit controls placed at fixed pixel positions.
QFont KaiFont(int pixels, bool bold) {
    QFont f;
    f.setFamilies({QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"),
                   QStringLiteral("AR PL UKai"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

namespace {

// Returns the same pointer with its own type, so that a control can be created, named and assigned
// in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

// The order matters: applyLook and retranslateUi dereference the controls and actions that the two
// build methods create, and the label is measured in retranslateUi with the font applyLook gave
// it. The picture starts as an empty vector, not null, because pictureBytes dereferences it
// without a check.
PicturePanel::PicturePanel(QWidget* parent)
    : QWidget(parent), m_picture(std::make_shared<const std::vector<std::uint8_t>>()),
      m_answers(std::make_shared<UserAnswers>()) {
    setObjectName(QStringLiteral("Panel3"));
    setMinimumWidth(200);
    buildControls();
    buildWidthItems();
    applyLook();
    retranslateUi();
    BitmapWidth = 16;
    ResetViewBitmap();
}

PicturePanel::~PicturePanel() = default;

// Null brings back the default answers, so m_answers can be dereferenced at any time. A picture
// window that exists is told at once; one made later gets m_answers in ShowWholePicture.
void PicturePanel::setAnswers(std::shared_ptr<UserAnswers> answers) {
    m_answers = answers ? std::move(answers) : std::make_shared<UserAnswers>();
    if (m_pictureWindow) m_pictureWindow->setAnswers(m_answers);
}

void PicturePanel::buildControls() {
    Image1 = named(new ImageBox(this), "Image1");
    Image1->setGeometry(181, 7, 256, 256);
    connect(Image1, &ImageBox::mouseMoved, this, &PicturePanel::SaveMsXY);
    connect(Image1, &ImageBox::doubleClicked, this, &PicturePanel::ShowWholePicture);
    Label2 = named(new QLabel(this), "Label2");
    Label2->move(12, 10);
    Edit1 = named(new QLineEdit(QStringLiteral("16"), this), "Edit1");
    Edit1->setGeometry(111, 10, 50, 27);
    Button2 = named(new QPushButton(this), "Button2");
    Button2->setGeometry(111, 41, 49, 22);
    connect(Button2, &QPushButton::clicked, this, &PicturePanel::UserRePlot);
    connect(Edit1, &QLineEdit::returnPressed, this, &PicturePanel::UserRePlot);

    struct Step {
        QToolButton** button;
        const char* name;
        QRect place;
        StepIcon icon;
        void (PicturePanel::*handler)();
    };
    // Each row holds the address of the member that receives the button, so the loop below can
    // fill it in.
    const Step steps[] = {
        {&SpdBtn1, "SpdBtn1", {14, 41, 35, 19}, StepIcon::Minus4, &PicturePanel::Width_sub_4},
        {&SpdBtn2, "SpdBtn2", {62, 41, 36, 19}, StepIcon::Plus4, &PicturePanel::Width_add_4},
        {&SpdBtn3, "SpdBtn3", {14, 72, 35, 22}, StepIcon::Minus16, &PicturePanel::Width_sub_16},
        {&SpdBtn4, "SpdBtn4", {62, 72, 35, 22}, StepIcon::Plus16, &PicturePanel::Width_add_16},
        {&SpdBtn5, "SpdBtn5", {120, 69, 28, 29}, StepIcon::Magnifier, &PicturePanel::MagnifyImage},
    };
    SpdBtnFind = named(new QToolButton(this), "SpdBtnFind");
    SpdBtnFind->setGeometry(150, 69, 28, 29);
    SpdBtnFind->setIcon(DrawStepIcon(StepIcon::FindWidth));
    SpdBtnFind->setIconSize(QSize(22, 25));
    SpdBtnFind->setAutoRaise(true);
    connect(SpdBtnFind, &QToolButton::clicked, this, &PicturePanel::FindWidth);
    for (const Step& s : steps) {
        auto* b = named(new QToolButton(this), s.name);
        b->setGeometry(s.place);
        b->setIcon(DrawStepIcon(s.icon));
        // The icon is a little smaller than its button: 35 x 19 gives 29 x 15.
        b->setIconSize(s.place.size() - QSize(6, 4));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, s.handler);
        *s.button = b;
    }
}

void PicturePanel::buildWidthItems() {
    struct Width {
        QAction** action;
        const char* name;
        Qt::Key key;
        void (PicturePanel::*handler)();
    };
    const Width widths[] = {
        {&MI_Bitmapwidth8dots, "MI_Bitmapwidth8dots", Qt::Key_F1, &PicturePanel::set_width_8},
        {&MI_Bitmapwidth16dots, "MI_Bitmapwidth16dots", Qt::Key_F2, &PicturePanel::set_width_16},
        {&MI_Bitmapwidth24dots, "MI_Bitmapwidth24dots", Qt::Key_F3, &PicturePanel::set_width_24},
        {&MI_Bitmapwidth32dots, "MI_Bitmapwidth32dots", Qt::Key_F4, &PicturePanel::set_width_32},
        {&MI_Bitmapwidth64dots, "MI_Bitmapwidth64dots", Qt::Key_F5, &PicturePanel::set_width_64},
        {&MI_Bitmapwidth128dots, "MI_Bitmapwidth128dots", Qt::Key_F6, &PicturePanel::set_width_128},
        {&MI_Bitmapwidth256dots, "MI_Bitmapwidth256dots", Qt::Key_F7, &PicturePanel::set_width_256},
    };
    for (const Width& w : widths) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(w.name));
        a->setShortcut(QKeySequence(Qt::CTRL | w.key));
        a->setCheckable(true);
        // Undoes the mark that Qt flips on a click, which leaves setWidthItem alone to decide the
        // marks.
        ConnectMarkedItem(a, this, w.handler);
        *w.action = a;
    }
    // Agrees with the starting width of 16 and the text in the edit box. setChecked does not emit
    // triggered, so no handler runs here.
    MI_Bitmapwidth16dots->setChecked(true);
    MI_FindWidth = new QAction(this);
    MI_FindWidth->setObjectName(QStringLiteral("MI_FindWidth"));
    MI_FindWidth->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    connect(MI_FindWidth, &QAction::triggered, this, &PicturePanel::FindWidth);
    MI_ShowWholePicture = new QAction(this);
    MI_ShowWholePicture->setObjectName(QStringLiteral("MI_ShowWholePicture"));
    MI_ShowWholePicture->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    connect(MI_ShowWholePicture, &QAction::triggered, this, &PicturePanel::ShowWholePicture);
    // Has no handler: chooseWidth reads the mark when the next picture opens, and the picture on
    // show keeps its width.
    MI_FindOnClick = new QAction(this);
    MI_FindOnClick->setObjectName(QStringLiteral("MI_FindOnClick"));
    MI_FindOnClick->setCheckable(true);
    MI_FindOnClick->setChecked(true);
    MI_TopBitsRed = new QAction(this);
    MI_TopBitsRed->setObjectName(QStringLiteral("MI_TopBitsRed"));
    MI_TopBitsRed->setCheckable(true);
    // Another order colours every view again; the width stays.
    connect(MI_TopBitsRed, &QAction::toggled, this, [this] {
        emit controlUsed();
        Replot();
    });
}

// The menu mark is the only store of the order; it is read afresh at each draw.
viewer::ChannelOrder PicturePanel::channelOrder() const {
    return MI_TopBitsRed->isChecked() ? viewer::ChannelOrder::TopRed
                                      : viewer::ChannelOrder::TopBlue;
}

void PicturePanel::applyLook() {
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 153, 153));
    setPalette(p);
    // Without this a child widget would not paint the Window colour set above.
    setAutoFillBackground(true);

    QPalette edit = Edit1->palette();
    edit.setColor(QPalette::Base, QColor(106, 0, 106));
    edit.setColor(QPalette::Text, Qt::white);
    Edit1->setPalette(edit);
    Label2->setFont(KaiFont(20, true));
    Label2->setStyleSheet(QStringLiteral("color: yellow;"));
    Button2->setFont(KaiFont(17));
    // The rules select by object name, so the button must still be called Button2 for them to
    // apply.
    Button2->setStyleSheet(QStringLiteral(
        "QPushButton#Button2 { color: white; background: rgb(39,3,61); border: 1px solid white; }"
        "QPushButton#Button2:pressed { background: rgb(106,0,106); }"));
}

void PicturePanel::retranslateUi() {
    Label2->setText(tr("设置宽度:"));
    // No layout manages the label, so it has to be resized by hand whenever its text changes
    // length.
    Label2->adjustSize();
    Button2->setText(tr("修改"));
    SpdBtn1->setToolTip(tr("width − 4"));
    SpdBtn2->setToolTip(tr("width + 4"));
    SpdBtn3->setToolTip(tr("width − 16"));
    SpdBtn4->setToolTip(tr("width + 16"));
    SpdBtn5->setToolTip(tr("magnifier"));
    SpdBtnFind->setToolTip(tr("Find width"));
    MI_Bitmapwidth8dots->setText(tr("Bitmap width: &8 dots"));
    MI_Bitmapwidth16dots->setText(tr("Bitmap width: &16 dots"));
    MI_Bitmapwidth24dots->setText(tr("Bitmap width: &24 dots"));
    MI_Bitmapwidth32dots->setText(tr("Bitmap width: &32 dots"));
    MI_Bitmapwidth64dots->setText(tr("Bitmap width: &64 dots"));
    MI_Bitmapwidth128dots->setText(tr("Bitmap width: 128 &dots"));
    MI_Bitmapwidth256dots->setText(tr("Bitmap width: 256 d&ots"));
    MI_FindWidth->setText(tr("Find width"));
    MI_ShowWholePicture->setText(tr("Show whole picture"));
    MI_FindOnClick->setText(tr("Find the width on every click"));
    MI_TopBitsRed->setText(tr("Top bits are red"));
}

void PicturePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

std::array<QAction*, 7> PicturePanel::widthItems() const {
    return {MI_Bitmapwidth8dots,  MI_Bitmapwidth16dots,  MI_Bitmapwidth24dots, MI_Bitmapwidth32dots,
            MI_Bitmapwidth64dots, MI_Bitmapwidth128dots, MI_Bitmapwidth256dots};
}

// Copies the bytes, so the caller's buffer may go away after the call.
void PicturePanel::showPicture(std::span<const std::uint8_t> data,
                               std::optional<std::uint64_t> entry) {
    showPicture(std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end()), entry);
}

// The pointer must not be null. The entry is set before chooseWidth, which looks up its kept
// width, and the signal comes last, when the bytes and the width belong together.
void PicturePanel::showPicture(std::shared_ptr<const std::vector<std::uint8_t>> shared,
                               std::optional<std::uint64_t> entry) {
    const std::span<const std::uint8_t> data = *shared;
    // The drawing call counts in 32 bits, so a larger size is capped instead of wrapping round to
    // a small number.
    const auto byteCount = std::uint32_t(std::min<std::size_t>(data.size(), UINT32_MAX));
    m_entry = entry;
    chooseWidth(data);
    DrawPixels(data, byteCount, BitmapWidth);
    m_replot.keep(data);
    // Only the pointer moves; the vector stays where it is, so data remains valid.
    m_picture = std::move(shared);
    emit pictureChanged();
}

// Sets the width but draws nothing. A width kept for the entry wins over the finder and the guess:
// with 24 kept for entry 5, that entry opens at 24 with no item marked, even though a 24-dot item
// exists. A width chosen automatically is not stored in m_entryWidths, so the choice is made again
// next time.
void PicturePanel::chooseWidth(std::span<const std::uint8_t> data) {
    if (m_entry) {
        if (const auto kept = m_entryWidths.find(*m_entry); kept != m_entryWidths.end()) {
            BitmapWidth = kept->second;
            Edit1->setText(QString::number(BitmapWidth));
            UncheckWidthItems();
            return;
        }
    }
    const viewer::WidthChoice choice = viewer::ChooseBitmapWidth(data, MI_FindOnClick->isChecked());
    BitmapWidth = choice.width;
    Edit1->setText(QString::number(BitmapWidth));
    if (choice.clearsMarks) UncheckWidthItems();
}

// Takes effect at the next showPicture; a picture already on show is not redrawn.
void PicturePanel::keepEntryWidth(std::uint64_t entry, std::int32_t width) {
    m_entryWidths[entry] = width;
}

// Call it after BitmapWidth has its new value. A picture shown without an entry number has nowhere
// to keep a width, so nothing is stored.
void PicturePanel::keepUsersWidth() {
    if (m_entry) m_entryWidths[*m_entry] = BitmapWidth;
}

// The width, the menu marks and the widths kept for entries survive this. With the entry reset,
// later width changes are no longer recorded for it.
void PicturePanel::forgetPicture() {
    m_replot.clear();
    m_picture = std::make_shared<const std::vector<std::uint8_t>>();
    m_entry.reset();
    ResetViewBitmap();
    emit pictureChanged();
}

// The label holds a pixmap made from the bitmap, so changes to ViewBitmap stay unseen until this
// is called.
void PicturePanel::showViewBitmap() {
    Image1->setPixmap(QPixmap::fromImage(ViewBitmap.image()));
}

// Changes only what is displayed: the kept bytes stay, and the next Replot brings the picture
// back.
void PicturePanel::ResetViewBitmap() {
    viewer::ResetViewBitmap(ViewBitmap);
    showViewBitmap();
}

// Does not keep the data for Replot; showPicture does that itself.
void PicturePanel::DrawPixels(std::span<const std::uint8_t> data, std::uint32_t byteCount,
                              std::int32_t width) {
    viewer::DrawPixels(ViewBitmap, data, byteCount, width, channelOrder());
    showViewBitmap();
}

// The test picture, then the last picture entry at the current width. It is drawn from the
// whole entry, as when it was first shown: the kept copy holds only its first 266,144 bytes,
// which a picture wider than about 519 pixels needs more of to fill the box.
void PicturePanel::Replot() {
    viewer::ResetViewBitmap(ViewBitmap);
    // The length only tells whether a picture is kept; the bytes drawn come from m_picture.
    if (m_replot.ReplotLength() > 0) {
        const std::span<const std::uint8_t> data = *m_picture;
        viewer::DrawPixels(ViewBitmap, data,
                           std::uint32_t(std::min<std::size_t>(data.size(), UINT32_MAX)),
                           BitmapWidth, channelOrder());
    }
    showViewBitmap();
    emit pictureChanged();
}

// The window is created on first use and then reused, so its zoom and position last between
// openings. It belongs to the main window, and its clicks are passed on as this panel's own
// pixelPicked signal.
void PicturePanel::ShowWholePicture() {
    emit controlUsed();
    if (!m_pictureWindow) {
        m_pictureWindow = new PictureWindow(this, window());
        m_pictureWindow->setAnswers(m_answers);
        connect(m_pictureWindow, &PictureWindow::pixelPicked, this, &PicturePanel::pixelPicked);
    }
    m_pictureWindow->show();
    m_pictureWindow->raise();
}

void PicturePanel::UncheckWidthItems() {
    for (QAction* item : widthItems())
        item->setChecked(false);
}

// Works from the size alone. It neither redraws nor records the width for the entry, so the caller
// has to draw afterwards.
void PicturePanel::GuessBitmapWidth(std::uint32_t byteCount) {
    const viewer::WidthGuess guess = viewer::GuessBitmapWidth(byteCount);
    BitmapWidth = guess.width;
    Edit1->setText(QString::number(BitmapWidth));
    if (guess.clearsMarks) UncheckWidthItems();
}

// Marks are exclusive by hand, as the actions are in no group: all seven are cleared, then the
// chosen one is set. Choosing 64 leaves BitmapWidth at 64, the edit box reading 64 and one mark.
// Choosing the marked item again keeps its mark.
void PicturePanel::setWidthItem(std::int32_t width, QAction* item) {
    emit controlUsed();
    BitmapWidth = width;
    keepUsersWidth();
    Replot();
    UncheckWidthItems();
    Edit1->setText(QString::number(width));
    item->setChecked(true);
}

// A typed width clears the marks even when it equals an item's: typing 16 does not mark the 16-dot
// item. The edit box keeps the text as typed.
void PicturePanel::UserRePlot() {
    emit controlUsed();
    const QString typed = Edit1->text();
    const auto width = text::ParseInteger(typed.toStdString());
    if (!width) {
        // Nothing changes: width, marks and picture stay as they were.
        const QString text = tr("'%1' is not a valid integer value").arg(typed);
        answers().tell(window(), QMessageBox::Critical,
                       m_errorCaption.isEmpty() ? window()->windowTitle() : m_errorCaption, text);
        return;
    }
    BitmapWidth = *width;
    keepUsersWidth();
    UncheckWidthItems();
    Replot();
}

// The sign of step picks the function, and both take a positive amount: a step of -4 at width 16
// becomes SubtractFromWidth(16, 4). The edit box is filled from the result, not from the sum of
// width and step.
void PicturePanel::stepWidth(std::int32_t step) {
    emit controlUsed();
    BitmapWidth = step > 0 ? viewer::AddToWidth(BitmapWidth, step)
                           : viewer::SubtractFromWidth(BitmapWidth, -step);
    Edit1->setText(QString::number(BitmapWidth));
    UncheckWidthItems();
    keepUsersWidth();
    Replot();
}

// The place is worked out only when the window is first created; later calls show it where it was
// left. Nothing is magnified here: the first view comes with the next mouse move over the image
// box.
void PicturePanel::MagnifyImage() {
    emit controlUsed();
    if (!MagnifierForm) {
        // A tool window of the main window: it stays above it, beside the picture panel.
        QWidget* owner = window();
        MagnifierForm = new MagnifierWindow(owner);
        const QRect picture(mapToGlobal(QPoint(0, 0)), size());
        const QScreen* screen = owner->screen();
        // The fallback puts the window just right of the owner. right() is the last column inside
        // a QRect, so a frame at 100 that is 800 wide gives 899, and adding 1 gives the first free
        // column.
        MagnifierForm->move(screen ? viewer::MagnifierPlace(screen->availableGeometry(),
                                                            owner->frameGeometry(), picture,
                                                            MagnifierForm->frameGeometry().size())
                                   : QPoint(owner->frameGeometry().right() + 1, picture.top()));
    }
    MagnifierForm->show();
    MagnifierForm->raise();
    // Set only once MagnifierForm exists, so SaveMsXY can use it as its guard against a null
    // window.
    MagnifierActive = true;
}

// The position is stored even while no magnifier has been opened.
void PicturePanel::SaveMsXY(int x, int y) {
    ImageMouseX = x;
    ImageMouseY = y;
    if (MagnifierActive) UpdateMagnifier();
}

// MagnifierForm must exist. The pixels come from ViewBitmap, so the magnifier shows what the image
// box shows, in the same channel order, and not the rest of a larger picture.
void PicturePanel::UpdateMagnifier() {
    MagnifierForm->MagnifierBitmap = viewer::UpdateMagnifier(MagnifierForm->MagnifierBitmap,
                                                             ViewBitmap, ImageMouseX, ImageMouseY);
    MagnifierForm->showBitmap();
}
