#pragma once
// Reads of a package through one block kept from the last read: the small entries of a
// package lie one after the other, so their head checks and bytes come from one read of the
// file instead of three each. Reads of a block or more go straight to the source.

#include "package/loader.h"

#include <cstdint>
#include <vector>

namespace pakscope::search {

class ReadAheadSource final : public ByteSource {
public:
    static constexpr std::size_t kBlock = 64 * 1024;

    // The source must outlive this one.
    explicit ReadAheadSource(ByteSource& source) : m_source(source) {}
    std::uint64_t size() const override { return m_source.size(); }
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    ByteSource& m_source;
    std::vector<std::uint8_t> m_block;  // the source's bytes from m_start on, as last read
    std::uint64_t m_start = 0;
};

}  // namespace pakscope::search
