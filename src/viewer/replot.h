#pragma once
// The kept copy of the last drawn ".bmp" entry, so the picture can be redrawn at another width.
//
// Usage (main window, one member for the program's life):
//   pakscope::viewer::ReplotState m_replot;
//   m_replot.keep(entryBytes);                 // after drawing a ".bmp" entry
//   m_replot.Replot(m_viewBitmap, BitmapWidth); // every width control; then show the picture

#include "viewer/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pakscope::viewer {

inline constexpr std::size_t kReplotCleared = 262144;          // zeroed before each copy
inline constexpr std::size_t kReplotCapacity = 262144 + 4000;  // bytes that can be kept

class ReplotState {
public:
    ReplotState() : m_buffer(kReplotCapacity, 0) {}

    // Zeroes the first 262,144 bytes, copies as much of the entry as fits (at most 266,144
    // bytes) to the start and makes that count the new length. Bytes past 262,144 that the
    // copy does not reach keep what an earlier, longer entry left there.
    void keep(std::span<const std::uint8_t> entry);

    // Forgets the kept entry (its package was closed): redraws show the test picture again.
    void clear();

    // The test picture, then, when something is kept, its bytes drawn at `width`.
    void Replot(ViewBitmap& view, std::int32_t width) const;

    [[nodiscard]] std::span<const std::uint8_t> ReplotBuffer() const { return m_buffer; }
    [[nodiscard]] std::int32_t ReplotLength() const { return m_length; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::int32_t m_length = 0;  // 0: nothing to redraw
};

}  // namespace pakscope::viewer
