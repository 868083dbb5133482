#pragma once
// In-memory tables of a package's index and the walk that fills them.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pakscope {

inline constexpr std::size_t kMaxEntries = 2048;
inline constexpr std::size_t kNamePoolBytes = 65536;

// One entry: Name is the position of its NUL-terminated name inside the NamePool.
struct EntryRecord {
    std::uint32_t Name = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
    std::uint32_t Extra = 0;
};

// Names back to back, each NUL-terminated. An entry is charged NameLength + 1 bytes,
// whatever the length of its name text, so the pool fills as the index dictates.
class NamePool {
public:
    NamePool() : m_bytes(kNamePoolBytes, 0) {}

    void clear();
    // Stores name (without NUL) and charges `charge` bytes; nullopt-like false when full.
    [[nodiscard]] bool add(std::span<const std::uint8_t> name, std::uint64_t charge,
                           std::uint32_t& position);
    [[nodiscard]] std::string_view text(std::uint32_t position) const;
    [[nodiscard]] std::size_t cursor() const { return m_cursor; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_cursor = 0;
};

struct Catalogue {
    std::vector<EntryRecord> entries;
    [[nodiscard]] std::size_t count() const { return entries.size(); }
};

// The most index bytes any walk can consume before a capacity stops it: every accepted entry
// takes NameLength + 1 pool bytes and NameLength + 16 index bytes. Reading more is pointless.
inline constexpr std::size_t kMaxIndexRead = kNamePoolBytes + kMaxEntries * 16 + 16;

// Why a walk ended.
enum class WalkEnd { IndexEnd, Truncated, EntryLimit, PoolFull };

// Walks the index held in `buffer` (the bytes read from the index start, possibly a little
// more than indexLength). An entry is taken while it starts before indexLength and lies whole
// inside the buffer; capacities end the walk cleanly. Entries are appended to `catalogue`.
WalkEnd WalkIndex(std::span<const std::uint8_t> buffer, std::uint64_t indexLength, NamePool& pool,
                  Catalogue& catalogue);

}  // namespace pakscope
