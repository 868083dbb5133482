#pragma once
// Packages for the health tests whose index entries point at other entries' bytes, as a
// damaged or hostile package may: many entries over one stream.

#include "fixtures.h"

#include <string>

namespace healthfixtures {

using fixtures::Bytes;

// Index entry k of a package made by makePackage: where its Offset word is.
inline std::size_t offsetWordOf(const Bytes& b, std::size_t k) {
    const auto word = [&](std::size_t pos) {
        return std::size_t(b[pos]) | std::size_t(b[pos + 1]) << 8 | std::size_t(b[pos + 2]) << 16 |
               std::size_t(b[pos + 3]) << 24;
    };
    std::size_t pos = 240;
    for (std::size_t j = 0; j < k; ++j)
        pos += 16 + word(pos);
    return pos + 4 + word(pos);
}

// `count` entries named PREFIX0, PREFIX1, ... whose index entries all point at the first
// one's `data`; each later entry keeps a record of its own holding one byte.
inline Bytes sharedStreamPackage(const Bytes& data, std::size_t count,
                                 const std::string& prefix = "e") {
    std::vector<fixtures::Entry> entries;
    for (std::size_t k = 0; k < count; ++k)
        entries.push_back({prefix + std::to_string(k), k == 0 ? data : Bytes{0}});
    Bytes b = fixtures::makePackage(entries);
    const std::size_t first = offsetWordOf(b, 0);
    for (std::size_t k = 1; k < count; ++k)
        for (std::size_t i = 0; i < 8; ++i)  // Offset and Length
            b[offsetWordOf(b, k) + i] = b[first + i];
    return b;
}

}  // namespace healthfixtures
