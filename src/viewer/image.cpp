/*
 * Converts between the plain Picture and QImage: towards Qt the pixel buffer changes owner, and
 * back from Qt the pixels are converted to RGB888 and copied.
 */
#include "image.h"

#include <algorithm>

namespace pakscope::viewer {

QImage PictureToImage(Picture picture) {
    if (picture.width < 1 || picture.height < 1) return {};
    // The image owns the picture from here: Qt frees it with the last copy of the image.
    auto* owned = new Picture(std::move(picture));
    // The stride is given because the picture's rows are packed, while QImage would otherwise
    // expect each row to start on a 4-byte boundary.
    return QImage(
        owned->rgb.data(), owned->width, owned->height, qsizetype(owned->width) * 3,
        QImage::Format_RGB888, [](void* p) { delete static_cast<Picture*>(p); }, owned);
}

QImage PixelsToImage(std::span<const std::uint8_t> data, std::int32_t width, ChannelOrder order) {
    std::optional<Picture> picture = PixelsToPicture(data, width, order);
    return picture ? PictureToImage(std::move(*picture)) : QImage();
}

std::optional<Picture> ImageToPicture(const QImage& image) {
    if (image.isNull() || image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        return std::nullopt;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) return std::nullopt;
    Picture picture;
    picture.width = rgb.width();
    picture.height = rgb.height();
    picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    // Copied row by row since QImage may pad its rows: at width 5 a row has 15 bytes of pixels but
    // usually takes 16.
    for (std::int32_t y = 0; y < picture.height; ++y)
        std::copy_n(rgb.constScanLine(y), std::size_t(picture.width) * 3, picture.row(y));
    return picture;
}

}  // namespace pakscope::viewer
