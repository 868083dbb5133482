// The width finder on pictures made here: gradients, blocks, drawn text, photo-like and
// dithered pictures, lines and circles, icons from 8 pixels on a side, phone screens and odd
// widths. Each but a few named ones must be found at rank 1 and open at its width, where the
// guess from the size alone mostly fails. Random bytes and flat data give no confident answer.
#include "viewer/picture.h"
#include "viewer/width.h"
#include "viewer/widthfinder.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace pakscope::viewer;

namespace {

// The picture's pixels as the viewer reads them: one little-endian word per pixel.
std::vector<std::uint8_t> toPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> bytes(std::size_t(rgb.width() * rgb.height() * 2));
    std::uint8_t* out = bytes.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3, out += 2) {
            const std::uint16_t v = PixelWord(p[0], p[1], p[2]);
            out[0] = std::uint8_t(v);
            out[1] = std::uint8_t(v >> 8);
        }
    }
    return bytes;
}

int clampChannel(double v) {
    return std::clamp(int(std::lround(v)), 0, 255);
}

// Writes a colour per pixel straight into the scan lines (quicker than setPixelColor, which
// matters under the sanitizers).
template <typename Colour> QImage paint(int w, int h, Colour colour) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const QColor c = colour(x, y);
            p[0] = std::uint8_t(c.red());
            p[1] = std::uint8_t(c.green());
            p[2] = std::uint8_t(c.blue());
        }
    }
    return image;
}

std::uint32_t seedOf(int w, int h, std::uint32_t kind) {
    return std::uint32_t(w) * 7919u + std::uint32_t(h) * 104729u + kind;
}

QImage gradient(int w, int h) {
    return paint(w, h, [&](int x, int y) {
        return QColor(255 * x / std::max(w - 1, 1), 255 * y / std::max(h - 1, 1),
                      clampChannel(127 + 120 * std::sin(x / 13.0) * std::cos(y / 17.0)));
    });
}

// Smooth both ways with a checker of 8-pixel squares on blue: every multiple of 16 continues
// the checker about as well as the picture's width does.
QImage checker(int w, int h) {
    return paint(w, h, [&](int x, int y) {
        return QColor(255 * x / std::max(w - 1, 1), 255 * y / std::max(h - 1, 1),
                      (x / 8 + y / 8) % 2 ? 255 : 0);
    });
}

QImage blocks(int w, int h) {
    std::mt19937 random(seedOf(w, h, 1));
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    for (int i = 0; i < 30; ++i) {
        const int bw = 8 + int(random() % std::uint32_t(std::max(w / 2, 1)));
        const int bh = 8 + int(random() % std::uint32_t(std::max(h / 2, 1)));
        painter.fillRect(int(random() % std::uint32_t(w)) - bw / 2,
                         int(random() % std::uint32_t(h)) - bh / 2, bw, bh,
                         QColor(int(random() % 256), int(random() % 256), int(random() % 256)));
    }
    return image;
}

// One face on every machine (scripts/setup installs it), so the picture is the same whatever
// other faces the machine has.
QFont testFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

QImage textLine(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(255, 255, 240));
    QPainter painter(&image);
    painter.setFont(testFont(14));
    painter.setPen(QColor(20, 20, 90));
    painter.drawText(QRect(2, h / 2 - 10, w - 4, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Menu 12:45 Options"));
    return image;
}

// A page of text: several lines on a tinted ground, as a phone's message screen.
QImage textPage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(230, 240, 255));
    QPainter painter(&image);
    painter.setFont(testFont(12));
    painter.setPen(QColor(0, 0, 0));
    const QString lines[] = {QStringLiteral("Inbox (3)"), QStringLiteral("Call 0123 456 789"),
                             QStringLiteral("Settings > Tones"), QStringLiteral("Back    Select")};
    int y = 4;
    for (int i = 0; y + 14 < h; ++i, y += 16)
        painter.drawText(QPoint(3, y + 12), lines[i % 4]);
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
    std::mt19937 random(seedOf(w, h, 2));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int i = 0; i < 3 * w; ++i)
            p[i] = std::uint8_t(std::clamp(p[i] + int(random() % 13) - 6, 0, 255));
    }
    return image;
}

// What users drew: a gradient ground, a filled circle, a square, a diagonal line three pixels
// thick and a bar. The line continues as well one pixel to the side as straight down, so it
// pulls towards the width one more or one less.
QImage screenWithLine(int w, int h) {
    QImage image =
        paint(w, h, [&](int x, int y) { return QColor(60 + 120 * x / w, 90 + 100 * y / h, 160); });
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 200, 40));
    painter.drawEllipse(QPoint(w / 3, h / 3), w / 5, w / 5);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawRect(QRect(w / 2, h / 2, w / 4, w / 4));
    painter.setPen(QPen(QColor(255, 255, 255), 3));
    painter.drawLine(QPoint(0, 0), QPoint(w - 1, w - 1));
    painter.fillRect(QRect(0, h - 20, w, 12), QColor(30, 30, 30));
    return image;
}

// Several lines at different slopes and circle outlines, smoothed, over a flat ground.
QImage linesAndCircles(int w, int h) {
    std::mt19937 random(seedOf(w, h, 3));
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        const QColor colour(int(random() % 200), int(random() % 200), int(random() % 200));
        painter.setPen(QPen(colour, 1 + int(random() % 4)));
        const int x0 = int(random() % std::uint32_t(w));
        const int y0 = int(random() % std::uint32_t(h));
        const int slope = int(random() % 3) - 1;  // the slopes that shear alike
        painter.drawLine(QPoint(x0 - h, y0 - slope * h), QPoint(x0 + h, y0 + slope * h));
        painter.setBrush(Qt::NoBrush);
        const int r = 4 + int(random() % std::uint32_t(std::max(std::min(w, h) / 3, 1)));
        painter.drawEllipse(
            QPoint(int(random() % std::uint32_t(w)), int(random() % std::uint32_t(h))), r, r);
    }
    return image;
}

// A smooth random field (a few waves of random direction and phase per channel) with fine
// grain on top, as a photograph.
QImage photo(int w, int h) {
    std::mt19937 random(seedOf(w, h, 4));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Wave {
        double fx, fy, phase, amplitude;
    };
    std::vector<Wave> waves[3];
    for (auto& channel : waves)
        for (int i = 0; i < 5; ++i)
            channel.push_back({(unit(random) - 0.5) * 0.5, (unit(random) - 0.5) * 0.5,
                               unit(random) * 6.283, 20 + 30 * unit(random)});
    // sin(fx x + fy y + phase) = sin(fx x) cos(fy y + phase) + cos(fx x) sin(fy y + phase),
    // from tables per column and per row (quick enough under the sanitizers).
    struct Table {
        std::vector<double> sinX, cosX, sinY, cosY;
    };
    std::vector<Table> tables[3];
    for (int c = 0; c < 3; ++c)
        for (const Wave& wave : waves[c]) {
            Table t;
            for (int x = 0; x < w; ++x) {
                t.sinX.push_back(wave.amplitude * std::sin(wave.fx * x));
                t.cosX.push_back(wave.amplitude * std::cos(wave.fx * x));
            }
            for (int y = 0; y < h; ++y) {
                t.sinY.push_back(std::sin(wave.fy * y + wave.phase));
                t.cosY.push_back(std::cos(wave.fy * y + wave.phase));
            }
            tables[c].push_back(std::move(t));
        }
    std::normal_distribution<double> grain(0.0, 4.0);
    return paint(w, h, [&](int x, int y) {
        double v[3];
        for (int c = 0; c < 3; ++c) {
            v[c] = 128 + grain(random);
            for (const Table& t : tables[c])
                v[c] += t.sinX[std::size_t(x)] * t.cosY[std::size_t(y)] +
                        t.cosX[std::size_t(x)] * t.sinY[std::size_t(y)];
        }
        return QColor(clampChannel(v[0]), clampChannel(v[1]), clampChannel(v[2]));
    });
}

// The photograph brought down to fewer levels with error diffusion, in steps of `red`, `green`
// and `blue`: busy at the pixel scale, smooth only on average.
QImage dithered(int w, int h, const int (&steps)[3]) {
    const QImage source = photo(w, h);
    std::vector<double> level(std::size_t(w * h * 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            level[std::size_t(y * w * 3 + x)] = source.constScanLine(y)[x];
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t k = std::size_t((y * w + x) * 3 + c);
                const double old = level[k];
                const double step = steps[c];
                const double chosen = std::clamp(std::round(old / step) * step, 0.0, 255.0);
                image.scanLine(y)[3 * x + c] = std::uint8_t(chosen);
                const double error = old - chosen;
                if (x + 1 < w) level[k + 3] += error * 7 / 16;
                if (y + 1 < h) {
                    if (x > 0) level[k + std::size_t(3 * w) - 3] += error * 3 / 16;
                    level[k + std::size_t(3 * w)] += error * 5 / 16;
                    if (x + 1 < w) level[k + std::size_t(3 * w) + 3] += error * 1 / 16;
                }
            }
    return image;
}

// As a 24-bit picture is brought to the 16-bit word (in steps of its five and six bits)...
QImage ditheredToWords(int w, int h) {
    return dithered(w, h, {8, 4, 8});
}

// ...and, harder, to 64 colours, where the dither is as strong as the picture.
QImage ditheredToFewColours(int w, int h) {
    return dithered(w, h, {85, 85, 85});
}

// A drawn icon: a round badge with a rim and a highlight on a flat ground.
QImage icon(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 120), std::max(1, std::min(w, h) / 12)));
    painter.setBrush(QColor(60, 140, 230));
    painter.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 240, 255));
    painter.drawEllipse(QRectF(w * 0.3, h * 0.2, w * 0.25, h * 0.2));
    return image;
}

// A photograph-like icon: a lit ball with soft shading and grain over a blurred ground.
QImage photoIcon(int w, int h) {
    std::mt19937 random(seedOf(w, h, 5));
    std::normal_distribution<double> grain(0.0, 6.0);
    const double cx = w * 0.55;
    const double cy = h * 0.45;
    const double r = std::min(w, h) * 0.38;
    return paint(w, h, [&](int x, int y) {
        const double dx = (x - cx) / r;
        const double dy = (y - cy) / r;
        const double d2 = dx * dx + dy * dy;
        double red = 90 + 60.0 * y / h;
        double green = 110 + 40.0 * x / w;
        double blue = 70;
        if (d2 < 1) {
            const double light = std::sqrt(1 - d2) * (0.6 - 0.4 * dx - 0.4 * dy);
            red = 200 * light + 40;
            green = 120 * light + 20;
            blue = 60 * light + 10;
        }
        return QColor(clampChannel(red + grain(random)), clampChannel(green + grain(random)),
                      clampChannel(blue + grain(random)));
    });
}

std::vector<std::uint8_t> randomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes)
        b = std::uint8_t(random());
    return bytes;
}

}  // namespace

TEST(FindWidths, FindsThePicturesOfTheTableAtRankOne) {
    using Make = QImage (*)(int, int);
    struct Case {
        const char* kind;
        Make make;
        int width;
        int height;
    };
    const Case cases[] = {
        // Common phone screens, square and not.
        {"gradient", gradient, 128, 128},
        {"gradient", gradient, 128, 160},
        {"gradient", gradient, 176, 208},
        {"gradient", gradient, 176, 220},
        {"gradient", gradient, 240, 320},
        {"gradient", gradient, 320, 240},
        {"blocks", blocks, 128, 128},
        {"blocks", blocks, 128, 160},
        {"blocks", blocks, 176, 208},
        {"blocks", blocks, 176, 220},
        {"blocks", blocks, 240, 320},
        {"blocks", blocks, 320, 240},
        {"text", textLine, 128, 128},
        {"text", textLine, 128, 160},
        {"text", textLine, 176, 208},
        {"text", textLine, 176, 220},
        {"text", textLine, 240, 320},
        {"text", textLine, 320, 240},
        {"noisy shapes", noisyShapes, 128, 128},
        {"noisy shapes", noisyShapes, 128, 160},
        {"noisy shapes", noisyShapes, 176, 208},
        {"noisy shapes", noisyShapes, 176, 220},
        {"noisy shapes", noisyShapes, 240, 320},
        {"noisy shapes", noisyShapes, 320, 240},
        // The users' screens with a diagonal line, which once pulled the answer one wider.
        {"screen with line", screenWithLine, 176, 220},
        {"screen with line", screenWithLine, 240, 320},
        {"screen with line", screenWithLine, 128, 160},
        {"screen with line", screenWithLine, 240, 400},
        {"screen with line", screenWithLine, 360, 640},
        {"lines and circles", linesAndCircles, 176, 220},
        {"lines and circles", linesAndCircles, 240, 320},
        {"lines and circles", linesAndCircles, 320, 240},
        {"lines and circles", linesAndCircles, 97, 131},
        {"photo", photo, 176, 208},
        {"photo", photo, 240, 400},
        {"photo", photo, 360, 640},
        {"photo", photo, 131, 97},
        {"photo", photo, 211, 150},
        {"dithered to words", ditheredToWords, 128, 160},
        {"dithered to words", ditheredToWords, 240, 320},
        {"dithered to words", ditheredToWords, 97, 120},
        {"dithered to 64 colours", ditheredToFewColours, 128, 160},
        {"dithered to 64 colours", ditheredToFewColours, 176, 220},
        {"text page", textPage, 176, 220},
        {"text page", textPage, 240, 320},
        {"text page", textPage, 211, 180},
        // Icons, where the size says much and the pixels little.
        {"icon", icon, 8, 8},
        {"icon", icon, 12, 12},
        {"icon", icon, 16, 16},
        {"icon", icon, 24, 24},
        {"icon", icon, 32, 32},
        {"icon", icon, 36, 36},
        {"icon", icon, 48, 48},
        {"icon", icon, 64, 64},
        {"icon", icon, 64, 16},  // 1024 pixels, as many as 32 x 32
        {"icon", icon, 32, 24},
        {"checker", checker, 64, 16},  // the pixels must beat the guess 32 here too
        {"checker", checker, 176, 220},
        {"photo icon", photoIcon, 16, 16},
        {"photo icon", photoIcon, 24, 24},
        {"photo icon", photoIcon, 36, 36},
        {"photo icon", photoIcon, 48, 48},
        {"photo icon", photoIcon, 64, 64},
        {"photo icon", photoIcon, 32, 24},
        {"photo icon", photoIcon, 48, 32},
        // Widths no screen has.
        {"blocks", blocks, 97, 140},
        {"blocks", blocks, 131, 131},
        {"blocks", blocks, 199, 77},
        {"gradient", gradient, 211, 100},
        {"gradient", gradient, 101, 101},
    };
    // The pictures the finder may miss, by name; any other miss fails, and a listed picture
    // that is found again fails too, so that the list stays true. Three lines of slope one
    // and a few circles continue better one pixel wider; dithering this strong leaves a
    // texture that continues better a pixel or two to the side than straight down; the
    // checker continues at every multiple of 16, and a linear ground shifted along the row
    // is predicted as well as an unshifted one.
    const std::set<std::string> acceptedMisses = {
        "lines and circles 320x240", "dithered to 64 colours 128x160",
        "dithered to 64 colours 176x220", "checker 176x220"};

    int hits = 0;
    int openedRight = 0;
    int total = 0;
    for (const Case& c : cases) {
        const std::string name =
            std::string(c.kind) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        const auto bytes = toPixels(c.make(c.width, c.height));
        const WidthRanking r = FindWidths(bytes);
        ++total;
        ASSERT_FALSE(r.candidates.empty()) << name;
        const WidthCandidate& best = r.candidates.front();
        const bool hit = best.width == c.width;
        hits += hit;
        // The width the picture opens at: the finder's when it is confident, else the size
        // guess (as ChooseBitmapWidth decides).
        const bool opensRight =
            r.confident ? hit : GuessBitmapWidth(std::uint32_t(bytes.size())).width == c.width;
        openedRight += opensRight;
        if (!hit)
            std::printf("missed %s: %d first, score %.3f\n", name.c_str(), best.width, best.score);
        if (acceptedMisses.count(name) != 0) {
            EXPECT_FALSE(hit) << name << " is found now: take it off the accepted misses";
            continue;
        }
        EXPECT_EQ(best.width, c.width) << name << " score " << best.score;
        EXPECT_EQ(best.height, c.height) << name;
        EXPECT_TRUE(opensRight) << name << " score " << best.score << " not confident";
    }
    std::printf("finder: %d of %d at rank 1; opened at the right width: %d of %d\n", hits, total,
                openedRight, total);
}

TEST(FindWidths, RandomNoiseIsNotConfident) {
    for (const std::size_t n :
         {std::size_t(128), std::size_t(24 * 24 * 2), std::size_t(2048), std::size_t(64 * 64 * 2),
          std::size_t(128 * 160 * 2), std::size_t(256) << 10}) {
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
