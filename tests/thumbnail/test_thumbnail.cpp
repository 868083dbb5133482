// A package's thumbnail: the largest ".bmp" entry the width finder is sure of, made smaller to
// fit with its aspect kept; the icon with the entry count when there is none; gzip bombs, damaged
// streams and entries past the budget passed over without being read whole.
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "thumbnail/thumbnail.h"
#include "viewer/pixel.h"
#include "viewer/png.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace pakscope;
using namespace pakscope::thumbnail;
using fixtures::Bytes;

namespace {

// A w x h picture the width finder finds clearly: smooth in both directions, with a texture.
Bytes screen(int w, int h) {
    Bytes bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint16_t v = viewer::PixelWord(
                std::uint8_t(255 * x / (w - 1)), std::uint8_t(255 * y / (h - 1)),
                std::uint8_t(127 + 120 * std::sin(x / 13.0) * std::cos(y / 17.0)));
            bytes.push_back(std::uint8_t(v));
            bytes.push_back(std::uint8_t(v >> 8));
        }
    return bytes;
}

// Noise: no width stands out.
Bytes noise(std::size_t bytes) {
    Bytes out(bytes);
    std::uint32_t state = 12345;
    for (auto& b : out) {
        state = state * 1664525u + 1013904223u;
        b = std::uint8_t(state >> 24);
    }
    return out;
}

// A stream that inflates to `mebibytes` MiB of zeros, in 64 MiB members.
Bytes bomb(std::size_t mebibytes) {
    static const Bytes member = GzipBytes(Bytes(std::size_t(64) << 20, 0));
    return fixtures::repeatedMember(member, mebibytes / 64);
}

ThumbnailResult thumbnailOf(const std::vector<fixtures::Entry>& entries, std::int32_t side) {
    const Bytes pkg = fixtures::makePackage(entries);
    MemorySource source(pkg);
    return MakeThumbnail(source, side);
}

std::size_t distinctColours(const viewer::RgbaPicture& p) {
    std::set<std::uint32_t> colours;
    for (std::size_t k = 0; k + 3 < p.rgba.size(); k += 4)
        colours.insert(std::uint32_t(p.rgba[k]) << 16 | std::uint32_t(p.rgba[k + 1]) << 8 |
                       p.rgba[k + 2]);
    return colours.size();
}

bool opaque(const viewer::RgbaPicture& p) {
    for (std::size_t k = 3; k < p.rgba.size(); k += 4)
        if (p.rgba[k] != 255) return false;
    return true;
}

}  // namespace

TEST(Thumbnail, LargestPictureTheFinderIsSureOfFitsTheSideWithItsAspect) {
    // The small picture comes first in the index and the noise is larger than both: the
    // largest picture with a width the finder is sure of wins.
    const std::vector<fixtures::Entry> entries = {
        {"logo.bmp", screen(64, 48)},
        {"noise.bmp", noise(400000)},
        {"screen.bmp", GzipBytes(screen(176, 220))},
        {"readme.txt", fixtures::text("hello")},
    };
    struct Case {
        std::int32_t side, width, height;
    };
    for (const Case c : {Case{128, 102, 128}, Case{64, 51, 64}, Case{220, 176, 220},
                         Case{1000, 176, 220}, Case{1, 1, 1}}) {
        const ThumbnailResult r = thumbnailOf(entries, c.side);
        ASSERT_EQ(r.fault, ThumbnailFault::None);
        const Thumbnail& t = r.thumbnail;
        EXPECT_EQ(t.source, ThumbnailSource::Picture) << c.side;
        EXPECT_EQ(t.entry, 3u);
        EXPECT_EQ(t.width, 176);
        EXPECT_EQ(t.entries, 4u);
        EXPECT_EQ(t.picture.width, c.width) << c.side;
        EXPECT_EQ(t.picture.height, c.height) << c.side;
        EXPECT_EQ(t.picture.rgba.size(), std::size_t(c.width) * c.height * 4);
        EXPECT_TRUE(opaque(t.picture));
        if (c.side >= 64) {
            EXPECT_GT(distinctColours(t.picture), 500u) << c.side;
        }
    }
    // Without the large one, the small picture is drawn, at its own size.
    const ThumbnailResult small = thumbnailOf({entries[0], entries[1], entries[3]}, 128);
    EXPECT_EQ(small.thumbnail.entry, 1u);
    EXPECT_EQ(small.thumbnail.picture.width, 64);
    EXPECT_EQ(small.thumbnail.picture.height, 48);
}

TEST(Thumbnail, ScaledPictureKeepsTheColoursOfItsRegions) {
    // Left half red, right half blue: each half of the thumbnail keeps its colour.
    Bytes pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool left = x < 80;
            const std::uint8_t shade = std::uint8_t(100 + (x * 7 + y * 3) % 100);
            const std::uint16_t v =
                left ? viewer::PixelWord(shade, 0, 0) : viewer::PixelWord(0, 0, shade);
            pixels.push_back(std::uint8_t(v));
            pixels.push_back(std::uint8_t(v >> 8));
        }
    const ThumbnailResult r = thumbnailOf({{"halves.bmp", pixels}}, 100);
    ASSERT_EQ(r.thumbnail.source, ThumbnailSource::Picture);
    ASSERT_EQ(r.thumbnail.width, 160);
    const viewer::RgbaPicture& p = r.thumbnail.picture;
    ASSERT_EQ(p.width, 80);
    ASSERT_EQ(p.height, 100);
    const auto at = [&](int x, int y) {
        return p.rgba.data() + (std::size_t(y) * p.width + x) * 4;
    };
    EXPECT_GT(at(10, 50)[0], 80);
    EXPECT_EQ(at(10, 50)[2], 0);
    EXPECT_EQ(at(70, 50)[0], 0);
    EXPECT_GT(at(70, 50)[2], 80);
}

TEST(Thumbnail, WithoutAPictureTheIconCarriesTheEntryCount) {
    const std::vector<fixtures::Entry> entries = {
        {"noise.bmp", noise(20000)},
        {"tiny.bmp", {1, 2}},
        {"readme.txt", fixtures::text("hello")},
    };
    for (const std::int32_t side : {16, 100, 128, 256, 1024}) {
        const ThumbnailResult r = thumbnailOf(entries, side);
        ASSERT_EQ(r.fault, ThumbnailFault::None);
        const Thumbnail& t = r.thumbnail;
        EXPECT_EQ(t.source, ThumbnailSource::Icon);
        EXPECT_EQ(t.entries, 3u);
        const std::int32_t expected = std::min(side, 256);  // the icon is never made larger
        EXPECT_EQ(t.picture.width, expected);
        EXPECT_EQ(t.picture.height, expected);
        // The icon's rounded corner is clear; its middle is not.
        EXPECT_EQ(t.picture.rgba[3], 0);
        const std::size_t middle = (std::size_t(expected / 2) * expected + expected / 2) * 4;
        EXPECT_EQ(t.picture.rgba[middle + 3], 255);
    }
    // The count is drawn: another count, another picture; the same count, the same picture.
    EXPECT_EQ(IconThumbnail(3, 128), thumbnailOf(entries, 128).thumbnail.picture);
    EXPECT_NE(IconThumbnail(3, 128), IconThumbnail(2048, 128));
    EXPECT_NE(IconThumbnail(7, 128), IconThumbnail(1, 128));
    const ThumbnailResult empty = thumbnailOf({}, 128);
    EXPECT_EQ(empty.thumbnail.source, ThumbnailSource::Icon);
    EXPECT_EQ(empty.thumbnail.entries, 0u);
}

TEST(Thumbnail, BuiltInIconIsA256PixelPngWithTransparency) {
    const auto icon = viewer::ReadPngWithAlpha(IconPng());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);
}

TEST(Thumbnail, BombsAndDamagedStreamsArePassedOverUnreadWhole) {
    // A 4 GiB stream whose length field says 0 and one that says more than any picture, and a
    // stream whose CRC is wrong: none is the picture, the screen is, and none is read whole.
    Bytes damaged = GzipBytes(screen(200, 250));
    damaged[damaged.size() - 8] ^= 0xFF;
    Bytes large = bomb(4096);
    large[large.size() - 1] = 0x7F;  // its length field: about 2 GiB
    const std::vector<fixtures::Entry> entries = {
        {"bomb.bmp", bomb(4096)},
        {"large.bmp", large},
        {"damaged.bmp", damaged},
        {"screen.bmp", GzipBytes(screen(176, 220))},
    };
    const ThumbnailResult r = thumbnailOf(entries, 128);
    ASSERT_EQ(r.fault, ThumbnailFault::None);
    EXPECT_EQ(r.thumbnail.source, ThumbnailSource::Picture);
    EXPECT_EQ(r.thumbnail.entry, 4u);
    EXPECT_FALSE(r.thumbnail.leftUntried);
    // With only bombs, the icon.
    const ThumbnailResult onlyBomb = thumbnailOf({{"bomb.bmp", bomb(4096)}}, 128);
    EXPECT_EQ(onlyBomb.thumbnail.source, ThumbnailSource::Icon);
    EXPECT_EQ(onlyBomb.thumbnail.entries, 1u);
}

TEST(Thumbnail, EntriesPastTheBudgetAreLeftUntried) {
    // Seventeen streams of 64 MiB each show the entry cap before they are passed over: the
    // budget runs out before the picture, last in the order, is reached.
    const Bytes member = bomb(64);
    std::vector<fixtures::Entry> entries;
    for (int k = 0; k < 17; ++k) {
        // Each its own bytes, with a length field past any picture (the trailing bytes change
        // nothing the cap lets through).
        Bytes stream = member;
        stream.insert(stream.end(), std::size_t(k) + 4, 0xFF);
        entries.push_back({"b" + std::to_string(k) + ".bmp", stream});
    }
    entries.push_back({"screen.bmp", screen(30, 20)});
    const ThumbnailResult r = thumbnailOf(entries, 128);
    EXPECT_TRUE(r.thumbnail.leftUntried);
    EXPECT_EQ(r.thumbnail.source, ThumbnailSource::Icon);
    EXPECT_EQ(r.thumbnail.entries, 18u);
}

TEST(Thumbnail, AtMostSoManyPicturesAreTried) {
    // Pictures of noise, each larger than the one picture the finder is sure of: that picture
    // is found while the tries last, and left untried past them.
    for (const std::size_t noisy : {kThumbnailTries - 1, kThumbnailTries}) {
        std::vector<fixtures::Entry> entries;
        for (std::size_t k = 0; k < noisy; ++k)
            entries.push_back({"n" + std::to_string(k) + ".bmp", noise(3000 + k)});
        entries.push_back({"screen.bmp", screen(40, 30)});
        const ThumbnailResult r = thumbnailOf(entries, 128);
        const bool found = noisy < kThumbnailTries;
        EXPECT_EQ(r.thumbnail.source, found ? ThumbnailSource::Picture : ThumbnailSource::Icon);
        EXPECT_EQ(r.thumbnail.leftUntried, !found);
    }
}

TEST(Thumbnail, WhatIsNoPackageIsTold) {
    QTemporaryDir tmp;
    const std::filesystem::path dir = tmp.path().toStdString();
    const ThumbnailResult folder = MakeThumbnail(dir, 128);
    EXPECT_EQ(folder.fault, ThumbnailFault::CannotOpen);
    EXPECT_TRUE(folder.openError.notRegularFile);
    const ThumbnailResult missing = MakeThumbnail(dir / "missing.mrp", 128);
    EXPECT_EQ(missing.fault, ThumbnailFault::CannotOpen);
    EXPECT_NE(missing.openError.number, 0);
    fixtures::writeFile(dir / "text.mrp", fixtures::text("not a package at all"));
    EXPECT_EQ(MakeThumbnail(dir / "text.mrp", 128).fault, ThumbnailFault::NotAPackage);
    fixtures::writeFile(dir / "p.mrp", fixtures::makePackage({{"s.bmp", screen(176, 220)}}));
    const ThumbnailResult fromFile = MakeThumbnail(dir / "p.mrp", 128);
    EXPECT_EQ(fromFile.fault, ThumbnailFault::None);
    EXPECT_EQ(fromFile.thumbnail.entry, 1u);
}
