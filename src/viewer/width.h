#pragma once
// Choosing the width of raw pixel data: the guess from an entry's size, and the step rules.
//
// Usage (main window):
//   const auto guess = pakscope::viewer::GuessBitmapWidth(std::uint32_t(bytes.size()));
//   BitmapWidth = guess.width; Edit1->setText(QString::number(guess.width));
//   if (guess.clearsMarks) UncheckWidthItems();
//   BitmapWidth = AddToWidth(BitmapWidth, 4);          // Width_add_4
//   BitmapWidth = SubtractFromWidth(BitmapWidth, 16);  // Width_sub_16

#include <array>
#include <cstdint>

namespace pakscope::viewer {

inline constexpr std::int32_t kMinStepWidth = 4;     // the take-away buttons stop here
inline constexpr std::int32_t kMaxStepWidth = 1024;  // the add buttons stop here
inline constexpr std::int32_t kFallbackWidth = 16;   // when the size says nothing

// The widths of the seven width menu items, in menu order.
inline constexpr std::array<std::int32_t, 7> kMenuWidths = {8, 16, 24, 32, 64, 128, 256};

struct WidthGuess {
    std::int32_t width = kFallbackWidth;
    // True when the square root or the size table chose the width: the caller clears the
    // check marks of the width menu items. False for the fall-back, which leaves them alone.
    bool clearsMarks = false;
};

// Width for an entry of byteCount bytes: the square root of the pixel count (byteCount div 2)
// when it is a perfect square (0 included), else the width of the first matching size in the
// table of known sizes, else 16.
[[nodiscard]] WidthGuess GuessBitmapWidth(std::uint32_t byteCount);

// width + step, not above 1024 (no lower limit).
[[nodiscard]] std::int32_t AddToWidth(std::int32_t width, std::int32_t step);

// width - step, not below 4 (no upper limit).
[[nodiscard]] std::int32_t SubtractFromWidth(std::int32_t width, std::int32_t step);

}  // namespace pakscope::viewer
