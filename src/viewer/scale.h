#pragma once
// Pictures with transparency, made smaller: what a thumbnail is drawn on. A picture shrinks by
// averaging the area of the source each new pixel covers (edges weighted by the part they
// cover), with colour weighted by its opacity so that clear pixels lend no colour to their
// neighbours.
//
// Usage:
//   const auto [w, h] = FitInside(picture.width, picture.height, 128);
//   const RgbaPicture small = ScaleDown(WithAlpha(picture), w, h);

#include "viewer/picture.h"

#include <cstdint>
#include <utility>

namespace pakscope::viewer {

// The picture, every pixel opaque.
[[nodiscard]] RgbaPicture WithAlpha(const Picture& picture);

// The size a width x height picture takes to fit inside side x side with its aspect kept: the
// longer side becomes `side`, the other is rounded and at least 1. A picture that fits already
// keeps its size (pictures are made smaller, never larger). Sides below 1 count as 1.
[[nodiscard]] std::pair<std::int32_t, std::int32_t>
FitInside(std::int32_t width, std::int32_t height, std::int32_t side);

// The picture at width x height (each 1 to the picture's own side; larger sides are held to
// it), every new pixel the average of the area it covers; at its own size, the picture as it is.
[[nodiscard]] RgbaPicture ScaleDown(const RgbaPicture& picture, std::int32_t width,
                                    std::int32_t height);

}  // namespace pakscope::viewer
