#pragma once
// The words for a picture's channel order, as the manifest records them and the command line
// takes them: "bgr" for the program's own order (top five bits blue), "rgb" for the other (top
// five bits red).

#include "viewer/pixel.h"

#include <optional>
#include <string_view>

namespace pakscope::roundtrip {

inline constexpr std::string_view kTopBlueWord = "bgr";
inline constexpr std::string_view kTopRedWord = "rgb";

[[nodiscard]] constexpr std::string_view ChannelOrderWord(viewer::ChannelOrder order) {
    return order == viewer::ChannelOrder::TopRed ? kTopRedWord : kTopBlueWord;
}

// The order a word names; nullopt for any other word.
[[nodiscard]] constexpr std::optional<viewer::ChannelOrder>
ChannelOrderNamed(std::string_view word) {
    if (word == kTopBlueWord) return viewer::ChannelOrder::TopBlue;
    if (word == kTopRedWord) return viewer::ChannelOrder::TopRed;
    return std::nullopt;
}

}  // namespace pakscope::roundtrip
