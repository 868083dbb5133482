/*
 * Shows the panel's whole picture, scaled, with readouts for its size and the pixel under the
 * mouse. The window keeps no bytes of its own: refresh turns the panel's bytes into m_image on
 * each pictureChanged, and setZoom hands that image, the zoom and the grid flag to the canvas. The
 * canvas paints, and reports the mouse in picture pixels; the window looks those positions up in
 * the panel's bytes. While hidden it only notes that its image is stale, and showEvent catches up.
 */
#include "picturewindow.h"

#include "picturepanel.h"

#include "dialogs/useranswers.h"
#include "viewer/bitmap.h"
#include "viewer/image.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>

using namespace pakscope;

PictureWindow::PictureWindow(PicturePanel* panel, QWidget* owner)
    : QMainWindow(owner, Qt::Window), m_panel(panel), m_answers(std::make_shared<UserAnswers>()) {
    setObjectName(QStringLiteral("PictureWindow"));
    resize(640, 520);

    m_canvas = new PictureCanvas(this);
    m_scroll = new QScrollArea(this);
    // The scroll area leaves the widget's size alone by default, so the scroll bars follow the
    // size the canvas gives itself in setPicture.
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(m_scroll);

    m_pixelLabel = new QLabel(this);
    m_pixelLabel->setObjectName(QStringLiteral("PixelLabel"));
    m_sizeLabel = new QLabel(this);
    statusBar()->addWidget(m_pixelLabel, 1);
    statusBar()->addPermanentWidget(m_sizeLabel);

    m_pictureMenu = menuBar()->addMenu(QString());
    QMenu* picture = m_pictureMenu;
    // Texts stay empty here; retranslateUi fills them in.
    auto add = [&](const char* name, const QKeySequence& key) {
        QAction* a = picture->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        return a;
    };
    MI_SavePng = add("MI_SavePng", QKeySequence(Qt::CTRL | Qt::Key_S));
    MI_Copy = add("MI_Copy", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    picture->addSeparator();
    MI_ZoomIn = add("MI_ZoomIn", QKeySequence(Qt::Key_Plus));
    MI_ZoomOut = add("MI_ZoomOut", QKeySequence(Qt::Key_Minus));
    MI_Fit = add("MI_Fit", QKeySequence(Qt::Key_F));
    MI_Grid = add("MI_Grid", QKeySequence(Qt::Key_G));
    MI_Grid->setCheckable(true);
    MI_Grid->setChecked(true);
    connect(MI_SavePng, &QAction::triggered, this, &PictureWindow::savePng);
    connect(MI_Copy, &QAction::triggered, this, &PictureWindow::copyPicture);
    connect(MI_ZoomIn, &QAction::triggered, this, &PictureWindow::zoomIn);
    connect(MI_ZoomOut, &QAction::triggered, this, &PictureWindow::zoomOut);
    connect(MI_Fit, &QAction::triggered, this, &PictureWindow::fitToWindow);
    // Connected after the mark is set, so building the menu draws nothing. Later toggles pass
    // through setZoom because that is what carries the grid flag to the canvas.
    connect(MI_Grid, &QAction::toggled, this, [this] { setZoom(m_zoom); });
    // "=" is the unshifted "+" on most keyboards.
    auto* equal = new QAction(this);
    equal->setShortcut(QKeySequence(Qt::Key_Equal));
    connect(equal, &QAction::triggered, this, &PictureWindow::zoomIn);
    // Added to the window and not to the menu: the shortcut works without a second zoom entry.
    addAction(equal);

    connect(m_canvas, &PictureCanvas::pixelHovered, this, &PictureWindow::showPixel);
    connect(m_canvas, &PictureCanvas::pixelClicked, this, [this](std::int64_t x, std::int64_t y) {
        // The offset is looked up at the panel's present width. A click that hits no pixel emits
        // nothing.
        if (const auto p = viewer::PixelAt(m_panel->pictureBytes(), m_panel->bitmapWidth(), x, y))
            emit pixelPicked(p->offset);
    });
    connect(m_canvas, &PictureCanvas::wheelTurned, this,
            [this](int steps) { setZoom(m_zoom + steps); });
    connect(m_panel, &PicturePanel::pictureChanged, this, &PictureWindow::refresh);
    // Makes the first showEvent read the picture, which may have been set before this window
    // existed.
    m_stale = true;
    retranslateUi();
}

void PictureWindow::retranslateUi() {
    setWindowTitle(tr("整張圖片"));
    m_pictureMenu->setTitle(tr("圖片"));
    MI_SavePng->setText(tr("Save picture as PNG..."));
    MI_Copy->setText(tr("複製圖片"));
    MI_ZoomIn->setText(tr("放大"));
    MI_ZoomOut->setText(tr("縮小"));
    MI_Fit->setText(tr("適合視窗"));
    MI_Grid->setText(tr("格線"));
    showSize();
    // Builds the readout again in the new language from the remembered position.
    if (m_pixel) showPixel(m_pixel->x(), m_pixel->y());
}

void PictureWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QMainWindow::changeEvent(event);
}

// The size readout: the picture's size and zoom, or why there is no picture to show.
void PictureWindow::showSize() {
    if (m_image.isNull()) {
        // A pixel takes two bytes, so fewer than two means no picture. With enough bytes and still
        // no image, the width is what cannot be shown.
        const bool none = m_panel->pictureBytes().size() < 2;
        m_sizeLabel->setText(none ? tr("沒有圖片")
                                  : tr("寬度 %1: 無法顯示").arg(m_panel->bitmapWidth()));
    } else {
        m_sizeLabel->setText(
            QStringLiteral("%1 x %2, %3x").arg(m_image.width()).arg(m_image.height()).arg(m_zoom));
    }
}

void PictureWindow::refresh() {
    // A hidden window draws nothing: it reads the picture again when it shows.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const std::int32_t width = m_panel->bitmapWidth();
    const auto bytes = m_panel->pictureBytes();
    m_image =
        bytes.size() >= 2 ? viewer::PixelsToImage(bytes, width, m_panel->channelOrder()) : QImage();
    // Needed for a null image, since setZoom updates the readout only when there is one.
    showSize();
    // After a change of width or picture the old position may be a different pixel, so the readout
    // stays empty until the mouse moves.
    m_pixel.reset();
    m_pixelLabel->clear();
    setZoom(m_zoom);
}

// Callers may pass a value out of range, and the clamp settles it. kMinZoom must be at least 1,
// because the canvas divides by the zoom.
void PictureWindow::setZoom(int zoom) {
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    m_canvas->setPicture(m_image, m_zoom, MI_Grid->isChecked());
    if (!m_image.isNull()) showSize();
}

void PictureWindow::fitToWindow() {
    if (m_image.isNull()) return;
    const QSize room = m_scroll->viewport()->size();
    // Whole-number division gives the largest zoom that fits both ways: a 640 x 480 viewport and a
    // 256 x 100 picture give 2 and 4, so 2. A picture larger than the viewport gives 0, which
    // setZoom raises to kMinZoom.
    setZoom(std::min(room.width() / m_image.width(), room.height() / m_image.height()));
}

void PictureWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt marks the widget visible before it sends this event, so refresh gets past its own
    // visibility check.
    if (m_stale) refresh();
}

QString PictureWindow::pixelText() const {
    return m_pixelLabel->text();
}

void PictureWindow::showPixel(std::int64_t x, std::int64_t y) {
    const auto p = viewer::PixelAt(m_panel->pictureBytes(), m_panel->bitmapWidth(), x, y);
    if (!p) {
        m_pixel.reset();
        m_pixelLabel->clear();
        return;
    }
    m_pixel = QPoint(int(x), int(y));
    const viewer::Rgb c = viewer::PixelColour(p->word, m_panel->channelOrder());
    // Offset and word are padded hexadecimal: offset 70 reads $000046 and word 31 reads 0x001F.
    m_pixelLabel->setText(tr("x %1, y %2, 位移 $%3, 0x%4, R %5 G %6 B %7")
                              .arg(x)
                              .arg(y)
                              .arg(QString::number(p->offset, 16).toUpper().rightJustified(6, u'0'))
                              .arg(QString::number(p->word, 16).toUpper().rightJustified(4, u'0'))
                              .arg(c.red)
                              .arg(c.green)
                              .arg(c.blue));
}

// Copies the picture at its own size, without zoom or grid.
void PictureWindow::copyPicture() const {
    if (!m_image.isNull()) QApplication::clipboard()->setImage(m_image);
}

void PictureWindow::setAnswers(std::shared_ptr<UserAnswers> answers) {
    m_answers = answers ? std::move(answers) : std::make_shared<UserAnswers>();
}

void PictureWindow::savePng() {
    const QString path = answers().saveFileName(this, QString(), QStringLiteral("picture.png"),
                                                tr("PNG files (*.png)"));
    // An empty path means no file was chosen.
    if (path.isEmpty()) return;
    QString error;
    // The panel writes its own kept picture, so zoom and grid do not affect the file. The success
    // message goes after five seconds; the error stays until another message replaces it.
    if (m_panel->savePicturePng(path, error))
        statusBar()->showMessage(tr("完成"), 5000);
    else
        statusBar()->showMessage(tr("寫出檔案時, 發生錯誤: ") + error);
}

PictureCanvas::PictureCanvas(PictureWindow* window) : QWidget(window) {
    // Without tracking, Qt would report moves only while a button is held.
    setMouseTracking(true);
}

void PictureCanvas::setPicture(const QImage& image, int zoom, bool grid) {
    m_image = image;
    m_zoom = zoom;
    m_grid = grid;
    // A 256 x 100 picture at zoom 4 makes the canvas 1024 x 400.
    resize(image.isNull() ? QSize(1, 1) : image.size() * zoom);
    // When the size stays the same, resize alone would not repaint a new image or grid setting.
    QWidget::update();
}

void PictureCanvas::paintEvent(QPaintEvent* event) {
    if (m_image.isNull()) return;
    QPainter p(this);
    const QRect dirty = event->rect();
    // Only the picture pixels in the dirty rectangle are scaled, whatever the zoom.
    const QRect source(dirty.left() / m_zoom, dirty.top() / m_zoom, dirty.width() / m_zoom + 2,
                       dirty.height() / m_zoom + 2);
    const QRect shown = source.intersected(m_image.rect());
    p.drawImage(QRect(shown.topLeft() * m_zoom, shown.size() * m_zoom), m_image, shown);
    if (m_grid && m_zoom >= PictureWindow::kGridZoom) {
        p.setPen(QColor(128, 128, 128, 160));
        // right() is the last pixel inside, so one step further draws the closing line of the
        // grid.
        for (int x = shown.left(); x <= shown.right() + 1; ++x)
            p.drawLine(x * m_zoom, shown.top() * m_zoom, x * m_zoom, (shown.bottom() + 1) * m_zoom);
        for (int y = shown.top(); y <= shown.bottom() + 1; ++y)
            p.drawLine(shown.left() * m_zoom, y * m_zoom, (shown.right() + 1) * m_zoom, y * m_zoom);
    }
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Division turns canvas coordinates into picture pixels: at zoom 4, x = 9 is pixel 2.
    emit pixelHovered(p.x() / m_zoom, p.y() / m_zoom);
}

void PictureCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) emit pixelClicked(p.x() / m_zoom, p.y() / m_zoom);
}

void PictureCanvas::wheelEvent(QWheelEvent* event) {
    // An ordinary wheel notch is 120 units, so 240 gives two steps and less than 120 gives none.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) emit wheelTurned(steps);
    // Keeps the scroll area from scrolling on the same turn.
    event->accept();
}
