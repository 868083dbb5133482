#include "image.h"

namespace pakscope::viewer {

QImage PictureToImage(Picture picture) {
    if (picture.width < 1 || picture.height < 1) return {};
    // The image owns the picture from here: Qt frees it with the last copy of the image.
    auto* owned = new Picture(std::move(picture));
    return QImage(
        owned->rgb.data(), owned->width, owned->height, qsizetype(owned->width) * 3,
        QImage::Format_RGB888, [](void* p) { delete static_cast<Picture*>(p); }, owned);
}

QImage PixelsToImage(std::span<const std::uint8_t> data, std::int32_t width, ChannelOrder order) {
    std::optional<Picture> picture = PixelsToPicture(data, width, order);
    return picture ? PictureToImage(std::move(*picture)) : QImage();
}

}  // namespace pakscope::viewer
