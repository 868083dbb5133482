/*
 * Holds one entry's bytes in a fixed-size buffer and draws them onto a freshly reset view; keep
 * and clear set the length that decides whether Replot draws anything.
 */
#include "replot.h"

#include <algorithm>

namespace pakscope::viewer {

void ReplotState::keep(std::span<const std::uint8_t> entry) {
    std::fill_n(m_buffer.begin(), kReplotCleared, std::uint8_t(0));
    // A longer entry is cut to its start.
    const std::size_t n = std::min(entry.size(), kReplotCapacity);
    std::copy_n(entry.begin(), n, m_buffer.begin());
    m_length = std::int32_t(n);
}

void ReplotState::clear() {
    std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t(0));
    m_length = 0;
}

void ReplotState::Replot(ViewBitmap& view, std::int32_t width) const {
    ResetViewBitmap(view);
    if (m_length > 0) DrawPixels(view, m_buffer, std::uint32_t(m_length), width);
}

}  // namespace pakscope::viewer
