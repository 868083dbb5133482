// The picture panel's width finder: the best five widths of the kept picture as thumbnails
// in a popup, and the choice of one, which goes the way of the other width controls.
#include "picturepanel.h"

#include "viewer/image.h"
#include "viewer/png.h"
#include "viewer/widthfinder.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSaveFile>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace pakscope;

namespace {

constexpr int kThumbnail = 64;  // thumbnails fit in this square
constexpr std::size_t kCandidates = 5;

// The top of the picture at `width`, about as tall as wide, fitted into the thumbnail square.
QPixmap thumbnail(std::span<const std::uint8_t> data, std::int32_t width,
                  viewer::ChannelOrder order) {
    const std::size_t rows = std::size_t(std::max(width, kThumbnail));
    const std::size_t bytes = std::min(data.size(), rows * std::size_t(width) * 2);
    const QImage top = viewer::PixelsToImage(data.first(bytes), width, order);
    if (top.isNull()) return {};
    return QPixmap::fromImage(
        top.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio, Qt::FastTransformation));
}

}  // namespace

void PicturePanel::FindWidth() {
    emit controlUsed();
    delete m_widthMenu;
    m_widthMenu = new QMenu(this);
    m_widthMenu->setObjectName(QStringLiteral("WidthCandidates"));
    m_widthMenu->setAttribute(Qt::WA_DeleteOnClose);

    const viewer::WidthRanking ranking = viewer::FindWidths(*m_picture);
    if (ranking.candidates.empty()) {
        m_widthMenu->addAction(tr("沒有圖片可量"))->setEnabled(false);  // nothing to measure
    } else if (!ranking.confident) {
        m_widthMenu->addAction(tr("找不到明確的寬度"))->setEnabled(false);  // no clear width
    }
    m_widthMenu->setStyleSheet(QStringLiteral("QMenu { icon-size: %1px; }").arg(kThumbnail));
    for (std::size_t i = 0; i < ranking.candidates.size() && i < kCandidates; ++i) {
        const viewer::WidthCandidate& c = ranking.candidates[i];
        QAction* a = m_widthMenu->addAction(
            QIcon(thumbnail(*m_picture, c.width, channelOrder())),
            QStringLiteral("%1 x %2  (%3)").arg(c.width).arg(c.height).arg(c.score, 0, 'f', 2));
        const std::int32_t width = c.width;
        connect(a, &QAction::triggered, this, [this, width] { ChooseFoundWidth(width); });
    }
    m_widthMenu->popup(SpdBtnFind->mapToGlobal(QPoint(0, SpdBtnFind->height())));
}

void PicturePanel::ChooseFoundWidth(std::int32_t width) {
    emit controlUsed();
    BitmapWidth = width;
    Edit1->setText(QString::number(BitmapWidth));
    UncheckWidthItems();
    keepUsersWidth();
    Replot();
}

bool PicturePanel::savePicturePng(const QString& path, QString& error) const {
    if (m_picture->size() < 2) {
        error = tr("沒有圖片");  // no picture
        return false;
    }
    if (BitmapWidth < 1) {
        error = tr("寬度不對: %1").arg(BitmapWidth);  // not a width
        return false;
    }
    const std::optional<viewer::Picture> picture =
        viewer::PixelsToPicture(*m_picture, BitmapWidth, channelOrder());
    if (!picture) {
        error = tr("圖片太大: %1 x %2")
                    .arg(BitmapWidth)
                    .arg(viewer::PictureRows(m_picture->size(), BitmapWidth));
        return false;
    }
    // WritePng fails only when memory runs out.
    const std::optional<std::vector<std::uint8_t>> png = viewer::WritePng(*picture);
    QSaveFile file(path);
    if (!png || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(png->data()), qint64(png->size())) !=
            qint64(png->size()) ||
        !file.commit()) {
        error = png ? file.errorString() : QString::fromLocal8Bit(std::strerror(ENOMEM));
        return false;
    }
    return true;
}
