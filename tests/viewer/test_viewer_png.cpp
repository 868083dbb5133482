// PNG files through libpng: every kind of PNG reads as the same 8-bit RGB picture Qt's own
// reader gave the program before (palette, grey, 16-bit, alpha, interlaced), what is written
// reads back the same in both readers, and bad files get their fault without a crash or a big
// allocation.
#include "viewer/png.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

using namespace pakscope::viewer;

// The largest single allocation made through operator new, to show that a PNG whose header
// asks for a huge picture is refused before its pixels are allocated.
namespace {
// Constant-initialised, so allocations made by other files' static initialisers already find it
// ready, and atomic because the replaced operator new serves every thread of the program.
std::atomic<std::size_t> largestNew{0};
}
// Replaces the global operator new for the whole test program; the default array form ends up here
// too. Memory that C code such as libpng or zlib takes with malloc directly is not counted.
void* operator new(std::size_t n) {
    std::size_t seen = largestNew.load();
    // A failed exchange reloads seen with the current value, so the loop ends either when n is
    // stored or when another thread has already stored something at least as large.
    while (n > seen && !largestNew.compare_exchange_weak(seen, n)) {
    }
    // malloc(0) may return null, which would look like running out of memory, while operator new
    // must give a real pointer even for size zero.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete must be replaced along with new and hand
// it back to free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two flags default to false, so a table row can stop after the depth. PNG allows no tRNS
// chunk in formats with an alpha channel, so transparency goes only with palette, grey and RGB.
struct Format {
    const char* name;
    int colour;  // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk
};

int channelsOf(int colour) {
    switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;  // palette index
    }
}

// Sample c of pixel (x, y) at `depth` bits: spread over the whole range, alpha (the last
// channel of an alpha format) including 0 and full.
unsigned sample(int x, int y, int c, int depth) {
    // The largest value a sample can hold: 1 at depth 1, 255 at depth 8, 65535 at depth 16.
    const unsigned most = (1u << depth) - 1;
    const unsigned v = unsigned(x * 4099 + y * 977 + c * 13331 + x * y * 31);
    // Pixel (1, 0), channel 0 gives v = 4099: at 16 bits it stays 4099, at 8 bits it becomes 585 %
    // 256 = 73. The result always fits in the depth, which the bit packing in makePng relies on.
    return depth == 16 ? v & most : (v / 7) % (most + 1);
}

// A PNG of the format, made with libpng directly: the files other programs write.
Bytes makePng(const Format& f, int width, int height) {
    // No error handler and no setjmp are set up, so the format must be one that libpng accepts.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    // libpng keeps the address of out and appends through it until png_write_end, so out must
    // outlive the writing. The flush callback is empty rather than null because for null libpng
    // falls back to its stdio flush, which would take the vector for a FILE.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t n) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), f.depth, f.colour,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.colour == PNG_COLOR_TYPE_PALETTE) {
        // One entry for each index the depth can express, 256 at depth 8, so no sample points
        // outside the palette.
        const int entries = 1 << f.depth;
        auto palette = std::vector<png_color>(std::size_t(entries));
        auto alpha = std::vector<png_byte>(std::size_t(entries));
        for (int i = 0; i < entries; ++i) {
            palette[std::size_t(i)] = {png_byte(i * 37), png_byte(i * 91 + 5), png_byte(255 - i)};
            // The product wraps at 256: entry 0 is fully transparent and entry 5 gets 265 - 256 =
            // 9. As 53 is odd, a palette of 256 entries takes every alpha value exactly once.
            alpha[std::size_t(i)] = png_byte(i * 53);
        }
        png_set_PLTE(png, info, palette.data(), entries);
        if (f.transparency) png_set_tRNS(png, info, alpha.data(), entries, nullptr);
    } else if (f.transparency) {
        // The colour of pixel (0, 0) is the transparent one.
        const auto s = [&](int c) { return png_uint_16(sample(0, 0, c, f.depth)); };
        // The fields are palette index, red, green, blue and grey; libpng writes those that suit
        // the colour type. For 8-bit RGB the key is (0, 112, 224), for grey it is 0, so at least
        // pixel (0, 0) matches.
        png_color_16 key{0, s(0), s(1), s(2), s(0)};
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Writes the chunks that come before the image data, so the palette and transparency must be
    // set by now.
    png_write_info(png, info);

    const int channels = channelsOf(f.colour);
    // Rounded up to whole bytes: 37 pixels of 1-bit grey take 5 bytes, 37 pixels of 16-bit RGB
    // take 222.
    const std::size_t rowBytes = (std::size_t(width) * channels * f.depth + 7) / 8;
    // Zeroed because samples of 8 bits or fewer are ORed into place. All rows are kept until the
    // end, since interlacing goes over the picture several times.
    std::vector<Bytes> rows(std::size_t(height), Bytes(rowBytes, 0));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        Bytes& row = rows[std::size_t(y)];
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c, f.depth);
                const std::size_t bit = (std::size_t(x) * channels + c) * f.depth;
                if (f.depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = std::uint8_t(v >> 8);
                    row[bit / 8 + 1] = std::uint8_t(v);
                } else {
                    // The leftmost sample takes the highest bits: at depth 4, x = 0 is shifted by
                    // 4 and x = 1 by 0. At depth 8 the shift is always 0.
                    row[bit / 8] |= std::uint8_t(v << (8 - f.depth - bit % 8));
                }
            }
        pointers.push_back(row.data());
    }
    // Runs all the Adam7 passes itself when the format is interlaced, so the rows are prepared the
    // same way in both cases.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the program read from a PNG before: Qt's reader, converted to 8-bit RGB.
Picture qtPicture(const Bytes& bytes) {
    QImage image;
    // The empty picture returned on failure makes the caller's comparison fail, so a file Qt
    // cannot read does not pass unnoticed.
    if (!image.loadFromData(bytes.data(), qsizetype(bytes.size()), "PNG")) return {};
    image = image.convertToFormat(QImage::Format_RGB888);
    Picture picture{image.width(), image.height(), {}};
    // Copied row by row because QImage pads its scan lines to a multiple of 4 bytes: a row of 37
    // pixels has 111 bytes of colour but occupies 112.
    for (int y = 0; y < image.height(); ++y)
        picture.rgb.insert(picture.rgb.end(), image.constScanLine(y),
                           image.constScanLine(y) + 3 * image.width());
    return picture;
}

// A chunk with its length and checksum.
Bytes chunk(const char* type, const Bytes& data) {
    Bytes out;
    for (const int shift : {24, 16, 8, 0})
        out.push_back(std::uint8_t(data.size() >> shift));
    for (int k = 0; k < 4; ++k)
        out.push_back(std::uint8_t(type[k]));
    for (const std::uint8_t b : data)
        out.push_back(b);
    // The checksum covers the type and the data but not the length, hence the 4 bytes skipped at
    // the front.
    const uLong crc = crc32(0, out.data() + 4, uInt(out.size() - 4));
    for (const int shift : {24, 16, 8, 0})
        out.push_back(std::uint8_t(crc >> shift));
    return out;
}

// A PNG that says it is width x height in 8-bit RGB and holds a few bytes of image data.
Bytes headerOnly(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 13 bytes of an IHDR: width and height with the high byte first, depth 8, colour type 2
    // for RGB, then compression, filter and interlace methods, all 0.
    const Bytes ihdr = {std::uint8_t(width >> 24),
                        std::uint8_t(width >> 16),
                        std::uint8_t(width >> 8),
                        std::uint8_t(width),
                        std::uint8_t(height >> 24),
                        std::uint8_t(height >> 16),
                        std::uint8_t(height >> 8),
                        std::uint8_t(height),
                        8,
                        2,
                        0,
                        0,
                        0};
    // chunk() gives each one a matching checksum, so a checksum error cannot be the reason the
    // reader refuses the file.
    for (const Bytes& c :
         {chunk("IHDR", ihdr), chunk("IDAT", {0x78, 0x9C, 0x03, 0x00}), chunk("IEND", {})})
        png.insert(png.end(), c.begin(), c.end());
    return png;
}

// Gives exactly width * height * 3 bytes, and the same ones for the same size. The k / 7 term
// keeps the pattern from simply repeating every 256 bytes.
Picture patterned(int width, int height) {
    Picture picture{width, height, {}};
    for (int k = 0; k < width * height * 3; ++k)
        picture.rgb.push_back(std::uint8_t(k * 29 + k / 7));
    return picture;
}

}  // namespace

TEST(Png, EveryKindReadsAsQtReadItBefore) {
    const Format formats[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey 8 transparent colour", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"rgb 8 transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba 16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 8 with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        // At 37 pixels wide, rows of 1, 2 and 4 bits end in the middle of a byte, and neither side
        // is a multiple of the 8-pixel interlacing block.
        const Bytes png = makePng(f, 37, 11);
        const PngRead read = ReadPng(png);
        ASSERT_TRUE(read.ok()) << PngFaultText(read.fault);
        const Picture before = qtPicture(png);
        ASSERT_EQ(before.width, 37);
        ASSERT_EQ(read.picture.width, 37);
        ASSERT_EQ(read.picture.height, 11);
        int wrong = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x)
                if (read.picture.pixel(x, y) != before.pixel(x, y) && wrong++ == 0) {
                    const Rgb a = read.picture.pixel(x, y), b = before.pixel(x, y);
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << int(a.red) << " "
                                  << int(a.green) << " " << int(a.blue) << " instead of "
                                  << int(b.red) << " " << int(b.green) << " " << int(b.blue);
                }
        EXPECT_EQ(wrong, 0);
    }
}

// Written as 8-bit RGB, read back exactly, by this reader and by Qt's; odd sizes included.
TEST(Png, WrittenPicturesReadBackExactly) {
    // The first entry spells out std::pair so that the element type of the list can be deduced.
    for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {176, 220}, {1000, 1}}) {
        const Picture picture = patterned(w, h);
        const auto png = WritePng(picture);
        ASSERT_TRUE(png);
        // The IHDR data starts at byte 16, after the 8-byte signature, the length and the type;
        // width and height fill bytes 16 to 23.
        EXPECT_EQ((*png)[25], PNG_COLOR_TYPE_RGB);  // IHDR's colour type
        EXPECT_EQ((*png)[24], 8);                   // and depth
        const PngRead read = ReadPng(*png);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.picture, picture);
        // Qt's reader is independent of this one, so a mistake made alike in writing and reading
        // would still show here.
        EXPECT_EQ(qtPicture(*png), picture);
    }
    EXPECT_FALSE(WritePng(Picture{}));
    EXPECT_FALSE(WritePng(Picture{2, 2, Bytes(11)}));  // fewer bytes than the size says
}

// With its transparency: every kind reads as Qt reads it into non-premultiplied RGBA (opaque
// where the file has no alpha), and RGBA pictures written read back exactly.
TEST(Png, TransparencyReadsAsQtReadsItAndWritesBack) {
    const Format formats[] = {
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"rgba 16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true},
        {"rgb 8 transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"palette 8 with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const Bytes png = makePng(f, 37, 11);
        const auto read = ReadPngWithAlpha(png);
        ASSERT_TRUE(read);
        QImage qt = QImage::fromData(png.data(), int(png.size()));
        qt = qt.convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(read->width, qt.width());
        ASSERT_EQ(read->height, qt.height());
        // A row is 37 * 4 = 148 bytes, already a multiple of 4, so Qt adds no padding. The colour
        // of fully transparent pixels is compared as well.
        for (int y = 0; y < qt.height(); ++y)
            ASSERT_TRUE(std::equal(read->rgba.begin() + std::ptrdiff_t(y) * 37 * 4,
                                   read->rgba.begin() + std::ptrdiff_t(y + 1) * 37 * 4,
                                   qt.constScanLine(y)))
                << "row " << y;
        const auto written = WritePng(*read);
        ASSERT_TRUE(written);
        EXPECT_EQ((*written)[25], PNG_COLOR_TYPE_RGB_ALPHA);
        EXPECT_EQ(ReadPngWithAlpha(*written), read);
    }
    EXPECT_FALSE(ReadPngWithAlpha(Bytes{1, 2, 3}));
    // One byte short of the 2 * 2 * 4 = 16 that the size needs.
    EXPECT_FALSE(WritePng(RgbaPicture{2, 2, Bytes(15)}));
}

TEST(Png, BadFilesAreToldApart) {
    const Bytes good = *WritePng(patterned(40, 30));
    // keep must not be greater than the size of good.
    const auto cut = [&](std::size_t keep) { return Bytes(good.begin(), good.begin() + keep); };
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x40;  // in the image data: its checksum no longer matches
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    struct Case {
        const char* name;
        Bytes bytes;
        PngFault fault;
    };
    // cut(20) ends after the width in the IHDR, and 12 bytes is the whole of an empty IEND chunk.
    // 8192 x 8193 is 67117056 pixels with both sides under the side limit, so it is the product
    // that must be refused.
    const Case cases[] = {
        {"empty", {}, PngFault::NotPng},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, PngFault::NotPng},
        {"a wrong signature", badSignature, PngFault::NotPng},
        {"the signature alone", cut(8), PngFault::Damaged},
        {"cut in the header", cut(20), PngFault::Damaged},
        {"cut in the image data", cut(good.size() / 2), PngFault::Damaged},
        {"without its end chunk", cut(good.size() - 12), PngFault::Damaged},
        {"a changed byte", flipped, PngFault::Damaged},
        {"no width", headerOnly(0, 5), PngFault::Damaged},
        {"one over the side limit", headerOnly(32768, 1), PngFault::TooLarge},
        {"too many pixels", headerOnly(8192, 8193), PngFault::TooLarge},
        {"the largest width a PNG can say", headerOnly(0x7FFFFFFF, 0x7FFFFFFF), PngFault::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset after the case's bytes are built, so that those allocations do not count against
        // the reader.
        largestNew = 0;
        const PngRead read = ReadPng(c.bytes);
        EXPECT_EQ(read.fault, c.fault) << PngFaultText(read.fault);
        // A failed read must hand back no partly filled picture.
        EXPECT_EQ(read.picture, Picture{});
        // The limit of 1 MiB applies to the largest single allocation, not to the sum of them.
        EXPECT_LT(largestNew.load(), std::size_t(1) << 20);
    }
}

TEST(Png, FilesThatCannotBeReadAreUnreadable) {
    const QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::filesystem::path dir = tmp.path().toStdString();
    EXPECT_EQ(ReadPngFile(dir / "missing.png").fault, PngFault::Unreadable);
    // On Linux a folder can be opened like a file and fails only when read, so a successful open
    // is not enough.
    EXPECT_EQ(ReadPngFile(dir).fault, PngFault::Unreadable);  // a folder
    const Picture picture = patterned(3, 2);
    const Bytes png = *WritePng(picture);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read back.
    std::ofstream(dir / "p.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_EQ(ReadPngFile(dir / "p.png").picture, picture);
}
