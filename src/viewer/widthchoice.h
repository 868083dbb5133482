#pragma once
// The width a picture entry opens at: the width finder's first choice when it stands out, else
// the guess from the entry's size. The main window, `unpack --pictures` and the picture command
// share it, so an entry opens at the same width everywhere.
//
// Usage:
//   const WidthChoice c = ChooseBitmapWidth(bytes, findOnClick);
//   BitmapWidth = c.width; if (c.clearsMarks) UncheckWidthItems();

#include <cstdint>
#include <span>

namespace pakscope::viewer {

struct WidthChoice {
    std::int32_t width = 16;
    // As for the size guess: false only for its fall-back to 16, which leaves the width menu's
    // marks alone.
    bool clearsMarks = false;
    bool found = false;  // the finder chose the width
};

// With `find` false, exactly the guess from the size. With it, the finder's best width when the
// finder is confident, else the guess.
[[nodiscard]] WidthChoice ChooseBitmapWidth(std::span<const std::uint8_t> data, bool find);

}  // namespace pakscope::viewer
