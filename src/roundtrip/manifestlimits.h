#pragma once
// What pack takes from a manifest before it reads any file: a manifest of bounded size and
// nesting, no more entries and names than a package's index holds (package/catalogue.h), and a
// size per entry that its storage can hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pakscope::roundtrip {

// A manifest of the most entries with the longest names takes under 8 MiB; twice that is room
// for hand edits, and keeps the memory a parser needs for a hostile one in bounds.
inline constexpr std::uint64_t kMostManifestBytes = std::uint64_t(16) << 20;
// The manifest nests three deep (entries, an entry; info, values).
inline constexpr std::size_t kMostNesting = 16;

// How deep arrays and objects nest in JSON text (brackets inside strings do not count).
[[nodiscard]] std::size_t JsonNesting(std::string_view json);

// What one entry's name takes of the reader's name pool: the pool charges NameLength + 1, and
// pack writes NameLength as the name's bytes and its NUL.
[[nodiscard]] constexpr std::uint64_t NamePoolCharge(std::size_t nameBytes) {
    return std::uint64_t(nameBytes) + 2;
}

// The fault of a manifest with more entries or names than a package holds (the figures of
// both); empty when they fit. `poolBytes` is the sum of the entries' NamePoolCharge.
[[nodiscard]] std::string CapacityFault(std::size_t entries, std::uint64_t poolBytes);

// The largest "size" an entry may record. A plain entry is stored as it is, so its content
// must fit a 32-bit length; a gzip entry's content is only bounded by the stored stream (whose
// length field of 32 bits counts the input modulo 2^32), so any size JSON holds exactly goes.
[[nodiscard]] std::int64_t MostContentSize(bool gzip);

}  // namespace pakscope::roundtrip
