#include "hexdump.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace pakscope::hexdump {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The two hexadecimal digits of every byte value.
constexpr auto kHexPairs = [] {
    std::array<std::array<char, 2>, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = {kDigits[b >> 4], kDigits[b & 15]};
    return t;
}();

// A line before its address, bytes and characters go in: "$", " - ", the separators between
// the byte pairs (spaces, and hyphens in columns 24, 36 and 48, which stand on every line),
// spaces up to column 61, and a newline after the longest line for the text writer.
constexpr auto kTemplate = [] {
    std::array<char, kMaxLineChars + 1> t{};
    for (auto& ch : t)
        ch = ' ';
    t[0] = '$';
    t[10] = '-';
    t[23] = t[35] = t[47] = '-';
    t[kMaxLineChars] = '\n';
    return t;
}();

constexpr std::size_t kHexStart = 12;  // column 13, 0-based

inline void putAddress(std::uint32_t address, char* out) {
    std::memcpy(out + 1, kHexPairs[address >> 24].data(), 2);
    std::memcpy(out + 3, kHexPairs[(address >> 16) & 0xFF].data(), 2);
    std::memcpy(out + 5, kHexPairs[(address >> 8) & 0xFF].data(), 2);
    std::memcpy(out + 7, kHexPairs[address & 0xFF].data(), 2);
}

// The character column of a line's 16 bytes at once, as one vector of 16 lanes (a GCC and
// Clang vector type: one SSE2 register on x86-64), so either rule costs a few instructions and
// no branch. The rule is a template argument: one copy of the line code, the rule chosen once
// per call.
using Lanes = std::uint8_t __attribute__((vector_size(16)));

template <CharColumn column> inline void putChars(const std::uint8_t* bytes, char* out) {
    Lanes b;
    std::memcpy(&b, bytes, sizeof b);
    Lanes keep;  // all ones where the byte is shown as it is
    if constexpr (column == CharColumn::AsciiOnly)
        keep = Lanes(b >= 0x20) & Lanes(b <= 0x7E);
    else
        keep = Lanes(b >= 0x20);
    const Lanes shown = (b & keep) | ((Lanes{} + '.') & ~keep);
    std::memcpy(out, &shown, sizeof shown);
}

// A full line of 16 bytes and its newline: 78 characters, every one of them written.
template <CharColumn column>
inline void putFullLine(const std::uint8_t* bytes, std::uint32_t address, char* out) {
    std::memcpy(out, kTemplate.data(), kTemplate.size());
    putAddress(address, out);
    for (std::size_t j = 0; j < kBytesPerLine; ++j)
        std::memcpy(out + kHexStart + 3 * j, kHexPairs[bytes[j]].data(), 2);
    putChars<column>(bytes, out + kHexColumns);
}

// A line of 1..16 bytes without newline; returns its length, 61 + k.
template <CharColumn column>
inline std::size_t putLine(const std::uint8_t* bytes, std::size_t k, std::uint32_t address,
                           char* out) {
    std::memcpy(out, kTemplate.data(), kHexColumns);
    putAddress(address, out);
    for (std::size_t j = 0; j < k; ++j)
        std::memcpy(out + kHexStart + 3 * j, kHexPairs[bytes[j]].data(), 2);
    std::uint8_t line[kBytesPerLine] = {};
    char chars[kBytesPerLine];
    std::memcpy(line, bytes, k);
    putChars<column>(line, chars);
    std::memcpy(out + kHexColumns, chars, k);
    return kHexColumns + k;
}

template <CharColumn column>
std::size_t buildLine(std::span<const std::uint8_t> bytes, std::uint32_t address, char* out) {
    const std::size_t k = std::min(bytes.size(), kBytesPerLine);
    if (k == kBytesPerLine) {
        char full[kMaxLineChars + 1];
        putFullLine<column>(bytes.data(), address, full);
        std::memcpy(out, full, kMaxLineChars);
        return kMaxLineChars;
    }
    return putLine<column>(bytes.data(), k, address, out);
}

template <CharColumn column>
bool hexDumpText(std::span<const std::uint8_t> data, std::uint32_t start, const ChunkSink& sink) {
    // About 160 KB a chunk: few writes, and the chunk stays in the cache while it is built.
    constexpr std::size_t kChunkLines = 2048;
    const std::size_t fullLines = data.size() / kBytesPerLine;
    const std::size_t rest = data.size() % kBytesPerLine;
    const std::size_t lines = LineCount(data.size());
    // Every byte of the chunk is written before it is handed over: no need to clear it.
    const auto chunk =
        std::make_unique_for_overwrite<char[]>(std::min(lines, kChunkLines) * (kMaxLineChars + 1));

    const std::uint8_t* bytes = data.data();
    std::uint32_t address = start;
    std::size_t i = 0;
    while (i < lines) {
        char* p = chunk.get();
        const std::size_t end = std::min(lines, i + kChunkLines);
        const std::size_t fullEnd = std::min(end, fullLines);
        for (; i < fullEnd; ++i) {
            putFullLine<column>(bytes, address, p);
            p += kMaxLineChars + 1;
            bytes += kBytesPerLine;
            address += kBytesPerLine;
        }
        if (i < end) {  // the short last line
            p += putLine<column>(bytes, rest, address, p);
            *p++ = '\n';
            ++i;
        }
        if (!sink({chunk.get(), std::size_t(p - chunk.get())})) return false;
    }
    return true;
}

}  // namespace

std::size_t BuildLine(std::span<const std::uint8_t> bytes, std::uint32_t address, char* out,
                      CharColumn column) {
    return column == CharColumn::AsciiOnly
               ? buildLine<CharColumn::AsciiOnly>(bytes, address, out)
               : buildLine<CharColumn::ControlsAsDots>(bytes, address, out);
}

std::size_t BuildLineAt(std::span<const std::uint8_t> data, std::uint32_t start, std::size_t index,
                        char* out, CharColumn column) {
    const std::size_t from = index * kBytesPerLine;
    if (from >= data.size()) return 0;
    const std::size_t k = std::min(kBytesPerLine, data.size() - from);
    return BuildLine(data.subspan(from, k), start + std::uint32_t(from), out, column);
}

void HexDump(std::span<const std::uint8_t> data, std::uint32_t start, const LineSink& sink,
             CharColumn column) {
    char line[kMaxLineChars + 1];
    const std::size_t lines = LineCount(data.size());
    for (std::size_t i = 0; i < lines; ++i)
        sink({line, BuildLineAt(data, start, i, line, column)});
}

bool HexDumpText(std::span<const std::uint8_t> data, std::uint32_t start, const ChunkSink& sink,
                 CharColumn column) {
    return column == CharColumn::AsciiOnly
               ? hexDumpText<CharColumn::AsciiOnly>(data, start, sink)
               : hexDumpText<CharColumn::ControlsAsDots>(data, start, sink);
}

}  // namespace pakscope::hexdump
