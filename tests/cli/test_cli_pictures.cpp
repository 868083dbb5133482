// pakscope-cli picture and widths on packages made here: the PNG's colours are the viewer's,
// gzip entries are decompressed, bad widths and entries without a pixel are errors.
#include "cli_run.h"
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "viewer/bitmap.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

class CliPictures : public CliFolderTest {};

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
    };
    for (const Case& c : cases) {
        const CliOutcome r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.args.back();
    }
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
