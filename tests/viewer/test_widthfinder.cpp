// The width finder on pictures made here: gradients, blocks, a line of text and shapes under
// noise, at the sizes of common phone screens and icons; each must be found at rank 1,
// where the guess from the size alone mostly fails. Random bytes give no confident answer.
#include "viewer/picture.h"
#include "viewer/width.h"
#include "viewer/widthfinder.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace pakscope::viewer;

namespace {

// The picture's pixels as the viewer reads them: one little-endian word per pixel.
std::vector<std::uint8_t> toPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(rgb.width() * rgb.height() * 2));
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            const std::uint16_t v = PixelWord(p[0], p[1], p[2]);
            bytes.push_back(std::uint8_t(v));
            bytes.push_back(std::uint8_t(v >> 8));
        }
    }
    return bytes;
}

QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y,
                                QColor(255 * x / (w - 1), 255 * y / (h - 1),
                                       int(127 + 120 * std::sin(x / 13.0) * std::cos(y / 17.0))));
    return image;
}

QImage blocks(int w, int h) {
    std::mt19937 random(std::uint32_t(w * 1000 + h));
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    for (int i = 0; i < 30; ++i) {
        const int bw = 8 + int(random() % std::uint32_t(w / 2));
        const int bh = 8 + int(random() % std::uint32_t(h / 2));
        painter.fillRect(int(random() % std::uint32_t(w)) - bw / 2,
                         int(random() % std::uint32_t(h)) - bh / 2, bw, bh,
                         QColor(int(random() % 256), int(random() % 256), int(random() % 256)));
    }
    return image;
}

QImage textLine(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(255, 255, 240));
    QPainter painter(&image);
    // One face on every machine (scripts/setup installs it), so the picture is the same
    // whatever other faces the machine has.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 90));
    painter.drawText(QRect(2, h / 2 - 10, w - 4, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Menu 12:45 Options"));
    return image;
}

QImage noisyShapes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(40, 80, 120));
    {
        QPainter painter(&image);
        painter.setBrush(QColor(230, 180, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(w / 6, h / 5, w / 2, h / 2));
        painter.setBrush(QColor(90, 200, 90));
        painter.drawRect(QRect(w / 2, h / 2, w / 3, h / 3));
    }
    std::mt19937 random(std::uint32_t(w + h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = image.pixelColor(x, y);
            auto jitter = [&](int v) { return std::clamp(v + int(random() % 13) - 6, 0, 255); };
            image.setPixelColor(x, y, QColor(jitter(c.red()), jitter(c.green()), jitter(c.blue())));
        }
    return image;
}

std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes)
        b = std::uint8_t(random());
    return bytes;
}

}  // namespace

TEST(FindWidths, FindsEveryPictureOfTheTableAtRankOne) {
    struct Kind {
        const char* name;
        QImage (*make)(int, int);
    };
    const Kind kinds[] = {{"gradient", gradient},
                          {"blocks", blocks},
                          {"text", textLine},
                          {"noise on flat ground", noisyShapes}};
    const QSize sizes[] = {{128, 128}, {128, 160}, {176, 208}, {176, 220}, {240, 320}, {320, 240}};
    int hits = 0;
    int guessHits = 0;
    int total = 0;
    for (const Kind& kind : kinds)
        for (const QSize size : sizes) {
            const auto bytes = toPixels(kind.make(size.width(), size.height()));
            const WidthRanking r = FindWidths(bytes);
            const std::string what = std::string(kind.name) + " " + std::to_string(size.width()) +
                                     "x" + std::to_string(size.height());
            ++total;
            ASSERT_FALSE(r.candidates.empty()) << what;
            const WidthCandidate& best = r.candidates.front();
            EXPECT_EQ(best.width, size.width()) << what << " score " << best.score;
            EXPECT_EQ(best.height, size.height()) << what;
            EXPECT_TRUE(r.confident) << what << " score " << best.score;
            hits += best.width == size.width();
            guessHits += GuessBitmapWidth(std::uint32_t(bytes.size())).width == size.width();
        }
    std::printf("finder: %d of %d at rank 1; size guess: %d of %d\n", hits, total, guessHits,
                total);
}

TEST(FindWidths, RandomNoiseIsNotConfident) {
    for (const std::size_t n : {std::size_t(128 * 160 * 2), std::size_t(256) << 10}) {
        const WidthRanking r = FindWidths(randomBytes(n, std::uint32_t(n)));
        ASSERT_FALSE(r.candidates.empty());
        EXPECT_FALSE(r.confident) << n << " bytes, best " << r.candidates.front().width << " score "
                                  << r.candidates.front().score;
    }
}

TEST(FindWidths, RanksEveryWidthOnceUpToHalfThePixelsAndAtMost1024) {
    struct Case {
        std::size_t bytes;
        std::size_t count;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {7, 0}, {8, 2}, {9, 2}, {200, 50}, {5000, 1024}};
    for (const Case& c : cases) {
        const WidthRanking r = FindWidths(randomBytes(c.bytes, 7));
        ASSERT_EQ(r.candidates.size(), c.count) << c.bytes;
        std::vector<bool> seen(c.count + 1);
        for (const WidthCandidate& w : r.candidates) {
            ASSERT_GE(w.width, 1);
            ASSERT_LE(std::size_t(w.width), c.count);
            EXPECT_FALSE(seen[std::size_t(w.width)]) << c.bytes << " width " << w.width;
            seen[std::size_t(w.width)] = true;
            EXPECT_EQ(w.height, PictureRows(c.bytes, w.width));
        }
        if (c.count == 0) {
            EXPECT_FALSE(r.confident);
        }
    }
}

TEST(FindWidths, FlatDataIsNotConfident) {
    const std::vector<std::uint8_t> flat(64 << 10, 0x5A);
    const WidthRanking r = FindWidths(flat);
    ASSERT_FALSE(r.candidates.empty());
    EXPECT_FALSE(r.confident);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts for the text picture
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
