/*
 * Reads a package index into entry records, with the names kept apart in a fixed-size pool.
 * WalkIndex steps from record to record, stores each name through NamePool::add and keeps the
 * returned position, which NamePool::text later turns back into the name. The walk clears neither
 * table, and entries taken before it stops stay in the catalogue.
 */
#include "catalogue.h"

#include "format.h"

#include <algorithm>
#include <cstring>

namespace pakscope {

void NamePool::clear() {
    std::fill(m_bytes.begin(), m_bytes.end(), 0);
    m_cursor = 0;
}

bool NamePool::add(std::span<const std::uint8_t> name, std::uint64_t charge,
                   std::uint32_t& position) {
    // The charge can exceed what is written: a 300-byte field without a NUL stores 255 name bytes
    // and a NUL but is charged 301.
    const std::uint64_t need = std::max<std::uint64_t>(charge, name.size() + 1);
    // Comparing with the space left avoids a sum that could overflow; the cursor never passes the
    // pool's end.
    if (need > m_bytes.size() - m_cursor) return false;
    std::copy(name.begin(), name.end(), m_bytes.begin() + std::ptrdiff_t(m_cursor));
    m_bytes[m_cursor + name.size()] = 0;
    position = std::uint32_t(m_cursor);
    m_cursor += std::size_t(charge);
    return true;
}

std::string_view NamePool::text(std::uint32_t position) const {
    if (position >= m_bytes.size()) return {};
    const char* start = reinterpret_cast<const char*>(m_bytes.data()) + position;
    return {start, ::strnlen(start, m_bytes.size() - position)};
}

WalkEnd WalkIndex(std::span<const std::uint8_t> buffer, std::uint64_t indexLength, NamePool& pool,
                  Catalogue& catalogue) {
    std::uint64_t c = 0;
    while (c < indexLength) {
        if (catalogue.entries.size() >= kMaxEntries) return WalkEnd::EntryLimit;
        if (c + 4 > buffer.size()) return WalkEnd::Truncated;
        const std::uint64_t nameLength = GetWord(buffer, std::size_t(c));
        // 64-bit sums keep a huge name length from wrapping past the bounds check. With c = 0 and
        // length 6, the numbers start at 10 and the next record at 22.
        const std::uint64_t fields = c + 4 + nameLength;
        if (fields + 12 > buffer.size()) return WalkEnd::Truncated;

        // The name is the field's bytes up to the first NUL, at most 255 of them.
        const auto field = buffer.subspan(
            std::size_t(c + 4), std::size_t(std::min<std::uint64_t>(nameLength, kMaxNameBytes)));
        const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
        const auto name = field.first(std::size_t(nul - field.begin()));

        EntryRecord e;
        // The name goes in first, so a full pool leaves no record without a name.
        if (!pool.add(name, nameLength + 1, e.Name)) return WalkEnd::PoolFull;
        e.Offset = GetWord(buffer, std::size_t(fields));
        e.Length = GetWord(buffer, std::size_t(fields + 4));
        e.Extra = GetWord(buffer, std::size_t(fields + 8));
        catalogue.entries.push_back(e);
        c = fields + 12;
    }
    return WalkEnd::IndexEnd;
}

}  // namespace pakscope
