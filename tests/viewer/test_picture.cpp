// The whole picture of a pixel entry and back: both channel orders, and which picture sizes
// fit an entry's pixels.
#include "viewer/picture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pakscope::viewer;

TEST(ChannelOrder, EveryWordGoesBackToItselfAndTopRedSwapsRedAndBlue) {
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const auto word = std::uint16_t(v);
        const Rgb blueTop = PixelColour(word);
        const Rgb redTop = PixelColour(word, ChannelOrder::TopRed);
        ASSERT_EQ(redTop, (Rgb{blueTop.blue, blueTop.green, blueTop.red})) << v;
        ASSERT_EQ(PixelWord(blueTop.red, blueTop.green, blueTop.blue), word) << v;
        ASSERT_EQ(PixelWord(redTop.red, redTop.green, redTop.blue, ChannelOrder::TopRed), word)
            << v;
    }
    EXPECT_EQ(PixelColour(0xF800, ChannelOrder::TopRed), (Rgb{248, 0, 0}));
}

TEST(ChannelOrder, PictureOutAndInKeepsTheWordsInEitherOrder) {
    std::vector<std::uint8_t> bytes;
    for (int k = 0; k < 35; ++k) {  // 35 pixels: 6 rows of 6, the last one padded
        const auto word = std::uint16_t(0xF800 >> (k % 3) * 5 | k);
        bytes.push_back(std::uint8_t(word));
        bytes.push_back(std::uint8_t(word >> 8));
    }
    for (const ChannelOrder order : {ChannelOrder::TopBlue, ChannelOrder::TopRed}) {
        const std::optional<Picture> picture = PixelsToPicture(bytes, 6, order);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 6);
        ASSERT_EQ(picture->height, 6);
        const Rgb first = picture->pixel(0, 0);  // word 0xF800
        EXPECT_EQ(order == ChannelOrder::TopRed ? first.red : first.blue, 248);
        EXPECT_EQ(picture->pixel(5, 5), (Rgb{0, 0, 0}));  // the padding
        std::vector<std::uint8_t> back(bytes.size(), 0);
        ASSERT_TRUE(PictureToPixels(*picture, 6, back, order));
        EXPECT_EQ(back, bytes);
    }
}

// An odd last byte is no pixel and stays as it was; a picture of another size goes nowhere;
// a side over the limit is no picture.
TEST(Picture, SizesAndTheOddLastByte) {
    std::vector<std::uint8_t> bytes = {0x00, 0xF8, 0x1F, 0x00, 0xAB};  // two pixels and a half
    const std::optional<Picture> picture = PixelsToPicture(bytes, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->height, 1);
    EXPECT_EQ(picture->rgb, (std::vector<std::uint8_t>{0, 0, 248, 248, 0, 0}));
    std::vector<std::uint8_t> back(bytes.size(), 0x55);
    ASSERT_TRUE(PictureToPixels(*picture, 2, back));
    EXPECT_EQ(back, (std::vector<std::uint8_t>{0x00, 0xF8, 0x1F, 0x00, 0x55}));
    EXPECT_FALSE(PictureToPixels(*picture, 1, back));  // 1 x 1 is not the picture's size
    EXPECT_FALSE(PixelsToPicture(bytes, 0));
    EXPECT_FALSE(PixelsToPicture(bytes, std::int32_t(kMaxPictureSide + 1)));
    EXPECT_TRUE(PixelsToPicture(bytes, std::int32_t(kMaxPictureSide)));
    // More rows than a picture may have at width 1.
    EXPECT_FALSE(PixelsToPicture(std::vector<std::uint8_t>(2 * (kMaxPictureSide + 1)), 1));
}

TEST(FittingWidth, APictureFitsWhenItsRowsHoldThePixelsWithTheLastRowPadded) {
    struct Case {
        std::int64_t width, height;
        std::uint64_t bytes;
        std::optional<std::int32_t> fits;
    };
    const Case cases[] = {
        {176, 220, 176 * 220 * 2, 176},  // the true size
        {16, 2420, 176 * 220 * 2, 16},   // another width of the same pixels
        {220, 176, 176 * 220 * 2, 220},  // turned: holds them as well
        {10, 4, 35 * 2, 10},             // 35 pixels, the last row padded
        {10, 4, 35 * 2 + 1, 10},         // an odd last byte is no pixel
        {10, 3, 35 * 2, std::nullopt},   // one row short
        {10, 5, 35 * 2, std::nullopt},   // a row too many
        {176, 221, 176 * 220 * 2, std::nullopt},
        {0, 5, 10, std::nullopt},
        {5, 0, 10, std::nullopt},
        {40000, 1, 40000 * 2, std::nullopt},  // wider than a picture can be
    };
    for (const Case& c : cases)
        EXPECT_EQ(FittingWidth(c.width, c.height, c.bytes), c.fits)
            << c.width << " x " << c.height << " for " << c.bytes << " bytes";
}
