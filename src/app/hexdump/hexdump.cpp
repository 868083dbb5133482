/*
 * Turns bytes into dump lines of address, hex columns and characters. BuildLine copies a
 * ready-made blank line and overwrites its parts from lookup tables built at compile time;
 * BuildLineAt picks the slice for a line number. HexDump hands out single lines, HexDumpText large
 * chunks of lines ended by newlines. The text given to a sink lies in a buffer that the next call
 * reuses, so a sink must copy what it wants to keep.
 */
#include "hexdump.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace pakscope::hexdump {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// "HH " for every byte value, and its shown character.
struct Tables {
    std::array<std::array<char, 3>, 256> hex{};
    std::array<char, 256> shown{};
    constexpr Tables() {
        for (int b = 0; b < 256; ++b) {
            hex[b] = {kDigits[b >> 4], kDigits[b & 15], ' '};
            // Only codes below 32 become a dot; 127 and above go out as raw bytes.
            shown[b] = b < 32 ? '.' : char(b);
        }
    }
};
constexpr Tables kTables;

// Blank hex area: "$" placeholder, " - " and the three group hyphens, spaces elsewhere.
constexpr std::array<char, kHexColumns> kBlank = [] {
    std::array<char, kHexColumns> t{};
    for (auto& ch : t) ch = ' ';
    t[0] = '$';
    t[10] = '-';
    t[23] = t[35] = t[47] = '-';
    return t;
}();

// Fills columns 8 down to 1 from the last digit back, so 0x1234 gives 00001234 and column 0 keeps
// its '$'.
inline void putAddress(std::uint32_t address, char* out) {
    for (int i = 7; i >= 0; --i) {
        out[1 + i] = kDigits[address & 15];
        address >>= 4;
    }
}

}  // namespace

std::size_t BuildLine(std::span<const std::uint8_t> bytes, std::uint32_t address, char* out) {
    const std::size_t k = bytes.size() < kBytesPerLine ? bytes.size() : kBytesPerLine;
    std::memcpy(out, kBlank.data(), kHexColumns);
    putAddress(address, out);
    char* hex = out + 12;
    // Byte j starts at column 12 + 3j, so the spaces after bytes 4, 8 and 12 land on columns 23,
    // 35 and 47 and wipe the blank line's hyphens, which are put back below.
    for (std::size_t j = 0; j < k; ++j, hex += 3) std::memcpy(hex, kTables.hex[bytes[j]].data(), 3);
    char* chars = out + kHexColumns;
    for (std::size_t j = 0; j < k; ++j) chars[j] = kTables.shown[bytes[j]];
    // The separators after bytes 4, 8 and 12 sit in fixed columns on every line.
    out[23] = out[35] = out[47] = '-';
    return kHexColumns + k;
}

std::size_t BuildLineAt(std::span<const std::uint8_t> data, std::uint32_t start,
                        std::size_t index, char* out) {
    const std::size_t from = index * kBytesPerLine;
    // A line past the end writes nothing and gives length 0.
    if (from >= data.size()) return 0;
    const std::size_t k = std::min(kBytesPerLine, data.size() - from);
    return BuildLine(data.subspan(from, k), start + std::uint32_t(from), out);
}

void HexDump(std::span<const std::uint8_t> data, std::uint32_t start, const LineSink& sink) {
    char line[kMaxLineChars];
    const std::size_t lines = LineCount(data.size());
    for (std::size_t i = 0; i < lines; ++i) sink({line, BuildLineAt(data, start, i, line)});
}

bool HexDumpText(std::span<const std::uint8_t> data, std::uint32_t start,
                 const ChunkSink& sink) {
    constexpr std::size_t kChunkLines = 8192;
    // The extra character per line holds the newline.
    const auto chunk = std::make_unique<char[]>(kChunkLines * (kMaxLineChars + 1));
    const std::size_t lines = LineCount(data.size());
    std::size_t i = 0;
    while (i < lines) {
        char* p = chunk.get();
        const std::size_t end = std::min(lines, i + kChunkLines);
        for (; i < end; ++i) {
            p += BuildLineAt(data, start, i, p);
            *p++ = '\n';
        }
        if (!sink({chunk.get(), std::size_t(p - chunk.get())})) return false;
    }
    return true;
}

}  // namespace pakscope::hexdump
