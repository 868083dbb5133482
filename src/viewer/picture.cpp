#include "picture.h"

#include "bitmap.h"

#include <algorithm>

namespace pakscope::viewer {

namespace {
constexpr std::int64_t kMaxSide = 32767;  // QImage's limit on either side
}

std::int64_t PictureRows(std::uint64_t byteCount, std::int32_t width) {
    if (width < 1) return 0;
    const std::int64_t pixels = std::int64_t(byteCount / 2);
    return std::max<std::int64_t>(1, (pixels + width - 1) / width);
}

QImage PixelsToImage(std::span<const std::uint8_t> data, std::int32_t width, ChannelOrder order) {
    const std::int64_t rows = PictureRows(data.size(), width);
    if (width < 1 || width > kMaxSide || rows > kMaxSide) return {};
    QImage image(width, int(rows), QImage::Format_RGB888);
    if (image.isNull()) return {};
    image.fill(Qt::black);
    const std::size_t pixels = data.size() / 2;
    for (std::size_t k = 0; k < pixels; ++k) {
        const Rgb c = PixelColour(std::uint16_t(data[2 * k] | data[2 * k + 1] << 8), order);
        std::uint8_t* p =
            image.scanLine(int(k / std::size_t(width))) + 3 * (k % std::size_t(width));
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
    }
    return image;
}

bool ImageToPixels(const QImage& image, std::int32_t width, std::vector<std::uint8_t>& data,
                   ChannelOrder order) {
    if (width < 1 || image.width() != width || image.height() != PictureRows(data.size(), width))
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::size_t pixels = data.size() / 2;
    for (std::size_t k = 0; k < pixels; ++k) {
        const std::uint8_t* p =
            rgb.constScanLine(int(k / std::size_t(width))) + 3 * (k % std::size_t(width));
        const std::uint16_t v = PixelWord(p[0], p[1], p[2], order);
        data[2 * k] = std::uint8_t(v);
        data[2 * k + 1] = std::uint8_t(v >> 8);
    }
    return true;
}

std::optional<std::int32_t> FittingWidth(std::int64_t imageWidth, std::int64_t imageHeight,
                                         std::uint64_t byteCount) {
    if (imageWidth < 1 || imageWidth > kMaxSide || imageHeight < 1) return std::nullopt;
    if (PictureRows(byteCount, std::int32_t(imageWidth)) != imageHeight) return std::nullopt;
    return std::int32_t(imageWidth);
}

std::optional<PixelInfo> PixelAt(std::span<const std::uint8_t> data, std::int32_t width,
                                 std::int64_t x, std::int64_t y) {
    if (width < 1 || x < 0 || y < 0 || x >= width) return std::nullopt;
    const std::uint64_t k = std::uint64_t(y) * std::uint64_t(width) + std::uint64_t(x);
    if (k >= data.size() / 2) return std::nullopt;
    return PixelInfo{2 * k, std::uint16_t(data[2 * k] | data[2 * k + 1] << 8)};
}

}  // namespace pakscope::viewer
