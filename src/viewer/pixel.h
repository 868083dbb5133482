#pragma once
// One 16-bit pixel word and its colour, both ways, in either channel order. Plain values: no
// picture library is needed to use them.

#include <cstdint>

namespace pakscope::viewer {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Which colour a 16-bit pixel word holds in its top five bits. Blue is the program's own
// order; pictures made for screens of the other order show red and blue swapped in it.
enum class ChannelOrder { TopBlue, TopRed };

// A 16-bit pixel word as a colour: bits 15-11 blue, 10-5 green, 4-0 red (red and blue the other
// way round for TopRed), each field in the top bits of its channel byte with the low bits 0
// (0xFFFF gives 248, 252, 248).
[[nodiscard]] constexpr Rgb PixelColour(std::uint16_t v,
                                        ChannelOrder order = ChannelOrder::TopBlue) {
    const auto low = std::uint8_t((v & 0x1F) << 3);
    const auto green = std::uint8_t(((v >> 5) & 0x3F) << 2);
    const auto high = std::uint8_t((v >> 11) << 3);
    return order == ChannelOrder::TopBlue ? Rgb{low, green, high} : Rgb{high, green, low};
}

// A colour as a 16-bit pixel word: top five bits of blue in bits 15-11, top six of green in
// 10-5, top five of red in 4-0 (red and blue the other way round for TopRed). PixelColour's
// colours convert back to their words exactly, in the same order.
[[nodiscard]] constexpr std::uint16_t PixelWord(std::uint8_t red, std::uint8_t green,
                                                std::uint8_t blue,
                                                ChannelOrder order = ChannelOrder::TopBlue) {
    const std::uint8_t high = order == ChannelOrder::TopBlue ? blue : red;
    const std::uint8_t low = order == ChannelOrder::TopBlue ? red : blue;
    return std::uint16_t((high >> 3) << 11 | (green >> 2) << 5 | (low >> 3));
}

}  // namespace pakscope::viewer
