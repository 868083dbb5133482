#pragma once
// A picture shown in a window: the core's plain Picture handed to Qt as a QImage, without
// copying its pixels. Only for showing; reading and writing PNG files goes through png.h.

#include "viewer/picture.h"

#include <QImage>

#include <optional>

namespace pakscope::viewer {

// The picture as a Format_RGB888 image over the picture's own bytes; a null image for a
// picture without pixels.
[[nodiscard]] QImage PictureToImage(Picture picture);

// The picture of `data` at `width` (PixelsToPicture) as an image; a null image for a width
// below 1 or a side longer than kMaxPictureSide.
[[nodiscard]] QImage PixelsToImage(std::span<const std::uint8_t> data, std::int32_t width,
                                   ChannelOrder order = ChannelOrder::TopBlue);

// An image of any format as a plain picture (alpha left out, as a PNG's is); nullopt for a
// null image or a side longer than kMaxPictureSide.
[[nodiscard]] std::optional<Picture> ImageToPicture(const QImage& image);

}  // namespace pakscope::viewer
