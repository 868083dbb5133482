#pragma once
// Byte layout of an MRP package.
//
//   offset 0     PackageHeader     16 bytes   "MRPG", HeaderSize, FileSize, InfoOffset
//   offset 16    PackageInfoBlock  224 bytes  descriptive texts and numbers
//   InfoOffset   index             run of IndexEntry records (L + 16 bytes each)
//   240 + I      body              run of DataRecord records (L + 8 + Length bytes each)
//
// IndexEntry: NameLength L | Name (L bytes, NUL included) | Offset | Length | Extra
// DataRecord: NameLength L | Name (L bytes)               | DataLength | Data
// All numbers are 32-bit little-endian, except OtherValuesSwapped (big-endian).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pakscope {

inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kInfoBlockBytes = 224;
inline constexpr std::uint32_t kStandardInfoOffset = 240;  // 16 + 224
inline constexpr std::array<std::uint8_t, 4> kMagic = {'M', 'R', 'P', 'G'};
inline constexpr std::size_t kMaxNameBytes = 255;

// Fetches the little-endian word at pos; the caller guarantees pos + 4 <= buf.size().
[[nodiscard]] inline std::uint32_t GetWord(std::span<const std::uint8_t> buf, std::size_t pos) {
    return std::uint32_t(buf[pos]) | std::uint32_t(buf[pos + 1]) << 8 |
           std::uint32_t(buf[pos + 2]) << 16 | std::uint32_t(buf[pos + 3]) << 24;
}

// Stores value little-endian at pos; the caller guarantees pos + 4 <= buf.size().
inline void PutWord(std::span<std::uint8_t> buf, std::size_t pos, std::uint32_t value) {
    buf[pos] = std::uint8_t(value);
    buf[pos + 1] = std::uint8_t(value >> 8);
    buf[pos + 2] = std::uint8_t(value >> 16);
    buf[pos + 3] = std::uint8_t(value >> 24);
}

struct PackageHeader {
    std::array<std::uint8_t, 4> Magic{};
    std::uint32_t HeaderSize = 0;
    std::uint32_t FileSize = 0;
    std::uint32_t InfoOffset = 0;

    [[nodiscard]] bool hasMagic() const { return Magic == kMagic; }

    // Parses the 16 header bytes; fewer than 16 bytes are no header.
    [[nodiscard]] static std::optional<PackageHeader> parse(std::span<const std::uint8_t> bytes);
    void store(std::span<std::uint8_t, kHeaderBytes> out) const;
};

// Field positions inside the 224-byte info block (block offsets; file offset = 16 + these).
namespace info {
inline constexpr std::size_t kInternalName = 0, kInternalNameBytes = 12;
inline constexpr std::size_t kSoftwareName = 12, kSoftwareNameBytes = 24;
inline constexpr std::size_t kInternalCode = 36, kInternalCodeBytes = 16;
inline constexpr std::size_t kOtherValues = 52, kOtherValueCount = 5;
inline constexpr std::size_t kPublisherName = 72, kPublisherNameBytes = 40;
inline constexpr std::size_t kDescription = 112, kDescriptionBytes = 64;
inline constexpr std::size_t kOtherValuesSwapped = 176;
inline constexpr std::size_t kReserved = 196, kReservedBytes = 28;
}  // namespace info

using PackageInfoBlock = std::array<std::uint8_t, kInfoBlockBytes>;

// Sizes of the per-entry records, for a name field of L bytes.
[[nodiscard]] constexpr std::uint64_t IndexEntryBytes(std::uint64_t nameLength) {
    return nameLength + 16;
}
[[nodiscard]] constexpr std::uint64_t DataRecordBytes(std::uint64_t nameLength,
                                                      std::uint64_t length) {
    return nameLength + 8 + length;
}

}  // namespace pakscope
