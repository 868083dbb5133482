// pakscope-cli picture and widths on packages made here: the PNG's colours are the viewer's,
// gzip entries are decompressed, bad widths and entries without a pixel are errors; pictures
// unpacked with --pictures, edited and packed back change exactly the pixels edited.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "viewer/bitmap.h"
#include "viewer/image.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace pakscope;
using fixtures::Bytes;

namespace {

Bytes words(const std::vector<std::uint16_t>& values) {
    Bytes bytes;
    for (const std::uint16_t v : values) {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    }
    return bytes;
}

viewer::Rgb pixelAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}

std::vector<std::uint16_t> wordsOf(const Bytes& bytes) {
    std::vector<std::uint16_t> values;
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        values.push_back(std::uint16_t(bytes[k] | bytes[k + 1] << 8));
    return values;
}

// The pixel numbers at which two runs of words differ (and every one past the shorter).
std::vector<std::size_t> differing(const std::vector<std::uint16_t>& a,
                                   const std::vector<std::uint16_t>& b) {
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k)
        if (k >= a.size() || k >= b.size() || a[k] != b[k]) at.push_back(k);
    return at;
}

// A 176 x 220 picture the width finder finds clearly (smooth in both directions, with a sine
// texture), whose first pixel has only its top five bits set: blue in bgr, red in rgb.
constexpr int kScreenWidth = 176, kScreenHeight = 220;
std::vector<std::uint16_t> screenPicture() {
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pixels.push_back(viewer::PixelWord(
                std::uint8_t(255 * x / (kScreenWidth - 1)),
                std::uint8_t(255 * y / (kScreenHeight - 1)),
                std::uint8_t(127 + 120 * std::sin(x / 13.0) * std::cos(y / 17.0))));
    pixels[0] = 0xF800;
    return pixels;
}

class CliPictures : public CliFolderTest {
protected:
    QJsonObject manifest(const std::string& dir) {
        QFile f(QString::fromStdString(dir + "/pakscope.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    void setManifest(const std::string& dir, const QJsonObject& o) {
        QFile f(QString::fromStdString(dir + "/pakscope.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
    }
    // Packs `dir` and extracts the first entry of what it made; its pixel words.
    std::vector<std::uint16_t> packedPixels(const std::string& dir) {
        const std::string out = dir + ".mrp";
        const CliOutcome p = runCli({"pack", dir, out});
        EXPECT_EQ(p.status, 0) << p.err;
        const CliOutcome x = runCli({"extract", out, dir + "-x", "1"});
        EXPECT_EQ(x.status, 0) << x.err;
        return wordsOf(fixtures::readFile(dir + "-x/s.bmp"));
    }
};

}  // namespace

TEST_F(CliPictures, PngHoldsTheViewersColoursAtTheGivenOrGuessedWidth) {
    const std::vector<std::uint16_t> pattern = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x1234};
    const Bytes plain = words(pattern);
    const std::string pkg =
        write("p.mrp", fixtures::makePackage({{"a.bmp", GzipBytes(plain)}, {"b.bmp", plain}}));
    struct Case {
        const char* entry;
        std::vector<std::string> width;
        int w, h;
    };
    const Case cases[] = {
        {"1", {"--width", "4"}, 4, 2},  // gzip entry, decompressed; last row padded
        {"2", {"--width", "4"}, 4, 2},
        {"2", {}, 16, 1},  // 6 pixels: the size guess falls back to 16
        {"2", {"--width", "1"}, 1, 6},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"picture", pkg, c.entry, "-o", path("out.png")};
        args.insert(args.end(), c.width.begin(), c.width.end());
        const CliOutcome r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage image(QString::fromStdString(path("out.png")));
        ASSERT_EQ(image.width(), c.w);
        ASSERT_EQ(image.height(), c.h);
        for (int k = 0; k < c.w * c.h; ++k) {
            const viewer::Rgb want = std::size_t(k) < pattern.size()
                                         ? viewer::PixelColour(pattern[std::size_t(k)])
                                         : viewer::Rgb{0, 0, 0};
            EXPECT_EQ(pixelAt(image, k % c.w, k / c.w), want) << c.w << " pixel " << k;
        }
    }
    // The four corners of the format, spelled out once.
    ASSERT_EQ(runCli({"picture", pkg, "2", "-o", path("q.png"), "--width", "4"}).status, 0);
    const QImage image(QString::fromStdString(path("q.png")));
    EXPECT_EQ(pixelAt(image, 0, 0), (viewer::Rgb{0, 0, 248}));
    EXPECT_EQ(pixelAt(image, 1, 0), (viewer::Rgb{0, 252, 0}));
    EXPECT_EQ(pixelAt(image, 2, 0), (viewer::Rgb{248, 0, 0}));
    EXPECT_EQ(pixelAt(image, 3, 0), (viewer::Rgb{248, 252, 248}));
}

TEST_F(CliPictures, BadWidthsAndEntriesWithoutAPixelAreErrors) {
    const std::string pkg = write(
        "p.mrp", fixtures::makePackage({{"a.bmp", {1, 2, 3, 4}}, {"one", {7}}, {"none", {}}}));
    const std::string out = path("out.png");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"picture", pkg, "1", "-o", out, "--width", "0"}, 1, "not a width"},
        {{"picture", pkg, "1", "-o", out, "--width", "65536"}, 1, "not a width"},
        {{"picture", pkg, "1", "-o", out, "--width", "-3"}, 1, "not a width"},
        {{"picture", pkg, "1", "-o", out, "--width", "12x"}, 1, "not a width"},
        {{"picture", pkg, "2", "-o", out}, 1, "holds no pixel (1 byte)"},
        {{"picture", pkg, "3", "-o", out, "--width", "auto"}, 1, "holds no pixel (0 bytes)"},
        {{"widths", pkg, "2"}, 1, "holds no pixel"},
        {{"picture", pkg, "4", "-o", out}, 1, "no such entry"},
        {{"picture", pkg, "1"}, 2, "-o needs a value"},
        {{"widths", pkg, "1", "--top", "0"}, 2, "--top takes a count"},
        {{"picture", pkg, "1", "-o", out, "--order", "grb"},
         2,
         "--order takes bgr (top bits blue) or rgb (top bits red), not 'grb'"},
        {{"unpack", pkg, path("dir"), "--pictures", "--order", "RGB"}, 2, "not 'RGB'"},
    };
    for (const Case& c : cases) {
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.args.back();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("dir"))));
    // 65535 passes the width check; a picture that wide is more than QImage holds: told.
    const CliOutcome wide = runCli({"picture", pkg, "1", "-o", out, "--width", "65535"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_NE(wide.err.find("too large to write"), std::string::npos) << wide.err;
}

TEST_F(CliPictures, WidthsRanksAMadePictureAndAutoUsesTheFirst) {
    // A picture of 176 x 220 whose size the guess does not know: smooth in both directions.
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 176; ++x)
            pixels.push_back(std::uint16_t((x * 31 / 175) << 11 | (y * 63 / 219) << 5 |
                                           ((x / 8 + y / 8) % 2 ? 31 : 0)));
    const std::string pkg =
        write("p.mrp", fixtures::makePackage({{"s.bmp", GzipBytes(words(pixels))}}));
    const CliOutcome r = runCli({"widths", pkg, "1", "--top", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first.rfind("176\t220\t", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;

    ASSERT_EQ(runCli({"picture", pkg, "1", "-o", path("auto.png"), "--width", "auto"}).status, 0);
    EXPECT_EQ(QImage(QString::fromStdString(path("auto.png"))).size(), QSize(176, 220));

    // Random bytes: ranked all the same, with a warning that no width stands out.
    std::mt19937 random(13);
    Bytes noise(4000);
    for (auto& b : noise)
        b = std::uint8_t(random());
    const CliOutcome n =
        runCli({"widths", write("n.mrp", fixtures::makePackage({{"n", noise}})), "1"});
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(std::count(n.out.begin(), n.out.end(), '\n'), 5) << n.out;
    EXPECT_NE(n.err.find("no width stands out"), std::string::npos) << n.err;
}

// unpack --pictures writes a picture at the width the main window opens it at, in the order
// asked, as the picture command does; painted pixels go back as their words in that order and
// nothing else changes. A manifest without "order" is read as bgr.
TEST_F(CliPictures, UnpackedPicturesOpenAtTheirWidthAndGoBackInTheirOrder) {
    const std::vector<std::uint16_t> pixels = screenPicture();
    const std::string pkg =
        write("p.mrp", fixtures::makePackage({{"s.bmp", GzipBytes(words(pixels))}}));
    struct Case {
        std::vector<std::string> order;
        viewer::ChannelOrder is;
        bool dropOrder;  // as an older manifest, which does not say
    };
    const Case cases[] = {
        {{}, viewer::ChannelOrder::TopBlue, false},
        {{"--order", "rgb"}, viewer::ChannelOrder::TopRed, false},
        {{"--order", "bgr"}, viewer::ChannelOrder::TopBlue, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const bool red = c.is == viewer::ChannelOrder::TopRed;
        SCOPED_TRACE(n);
        const std::string dir = path("dir" + std::to_string(n++));
        std::vector<std::string> args = {"unpack", pkg, dir, "--pictures"};
        args.insert(args.end(), c.order.begin(), c.order.end());
        const CliOutcome u = runCli(args);
        ASSERT_EQ(u.status, 0) << u.err;
        QJsonObject m = manifest(dir);
        QJsonObject e = m["entries"].toArray()[0].toObject();
        EXPECT_EQ(e["width"].toInt(), kScreenWidth);
        EXPECT_EQ(e["order"].toString(), red ? "rgb" : "bgr");

        const QString png = QString::fromStdString(dir + "/files/s.bmp.png");
        QImage image(png);
        ASSERT_EQ(image.size(), QSize(kScreenWidth, kScreenHeight));
        EXPECT_EQ(pixelAt(image, 0, 0), red ? (viewer::Rgb{248, 0, 0}) : (viewer::Rgb{0, 0, 248}));
        int wrong = 0;
        for (std::size_t k = 0; k < pixels.size(); ++k)
            wrong += pixelAt(image, int(k % kScreenWidth), int(k / kScreenWidth)) !=
                     viewer::PixelColour(pixels[k], c.is);
        EXPECT_EQ(wrong, 0);
        // The picture command draws the same picture with the same options.
        args = {"picture", pkg, "1", "-o", dir + ".png"};
        args.insert(args.end(), c.order.begin(), c.order.end());
        ASSERT_EQ(runCli(args).status, 0);
        EXPECT_EQ(QImage(QString::fromStdString(dir + ".png")), image);

        if (c.dropOrder) {
            e.remove("order");
            m["entries"] = QJsonArray{e};
            setManifest(dir, m);
        }
        image.setPixelColor(10, 5, QColor(255, 128, 8));
        image.setPixelColor(kScreenWidth - 1, kScreenHeight - 1, QColor(0, 0, 255));
        ASSERT_TRUE(image.save(png));
        const std::vector<std::uint16_t> packed = packedPixels(dir);
        const std::size_t a = 5 * kScreenWidth + 10, b = pixels.size() - 1;
        ASSERT_EQ(differing(packed, pixels), (std::vector<std::size_t>{a, b}));
        EXPECT_EQ(packed[a], viewer::PixelWord(255, 128, 8, c.is));
        EXPECT_EQ(packed[b], red ? 0x001F : 0xF800);
    }
}

// A changed PNG goes back at its own width when its size fits the entry's pixels (all of
// them, the last row padded), whatever width the manifest recorded; another size is refused,
// naming both.
TEST_F(CliPictures, APngOfAFittingSizeGoesBackAtItsOwnWidth) {
    const std::vector<std::uint16_t> pixels = screenPicture();
    const std::string pkg = write("p.mrp", fixtures::makePackage({{"s.bmp", words(pixels)}}));
    struct Case {
        int width, height;
        bool fits;
    };
    const Case cases[] = {
        {16, 2420, true},                      // the strips older versions wrote
        {32, 1210, true},  {300, 130, true},   // the last row padded
        {175, 221, false}, {176, 221, false},  // a row more than the pixels fill
        {300, 131, false},
    };
    const Bytes bytes = words(pixels);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string dir = path("dir" + std::to_string(n++));
        ASSERT_EQ(runCli({"unpack", pkg, dir, "--pictures"}).status, 0);
        QImage image = viewer::PixelsToImage(bytes, c.width);
        if (!c.fits) image = image.copy(0, 0, c.width, c.height);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        image.setPixelColor(1000 % c.width, 1000 / c.width, QColor(255, 128, 8));
        ASSERT_TRUE(image.save(QString::fromStdString(dir + "/files/s.bmp.png")));
        if (c.fits) {
            const std::vector<std::uint16_t> packed = packedPixels(dir);
            ASSERT_EQ(differing(packed, pixels), (std::vector<std::size_t>{1000}));
            EXPECT_EQ(packed[1000], viewer::PixelWord(255, 128, 8));
        } else {
            const CliOutcome r = runCli({"pack", dir, dir + ".mrp"});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("entry 1 (\"s.bmp\"), field \"picture\": is " +
                                 std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 ", not 176 x 220"),
                      std::string::npos)
                << r.err;
            EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + ".mrp")));
        }
    }
}
