#include "readahead.h"

#include <algorithm>

namespace pakscope::search {

std::size_t ReadAheadSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (out.size() >= kBlock) return m_source.read(offset, out);
    const bool held = offset >= m_start && offset - m_start + out.size() <= m_block.size();
    if (!held) {
        // A short read (the end of the file, an error) keeps what it got, and so gives short
        // reads again, as the source would.
        m_block.resize(kBlock);
        m_block.resize(m_source.read(offset, m_block));
        m_start = offset;
    }
    const std::size_t from = std::size_t(offset - m_start);
    const std::size_t n = std::min(out.size(), m_block.size() - std::min(from, m_block.size()));
    std::copy_n(m_block.begin() + std::ptrdiff_t(from), n, out.begin());
    return n;
}

}  // namespace pakscope::search
