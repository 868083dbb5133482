#pragma once
// Hex dump lines: 16 bytes a line, an address, the bytes in four groups of four, and the
// bytes as characters. Example (address 0, bytes "ABCDEFGHIJKLMNOP"):
//
//   $00000000 - 41 42 43 44-45 46 47 48-49 4A 4B 4C-4D 4E 4F 50  ABCDEFGHIJKLMNOP
//
// Columns (from 1): "$" and 8 hex digits, " - ", then "HH " per byte, filled with spaces to
// column 61, then one character per byte as the CharColumn says. Columns 24, 36 and 48 always
// hold "-", also on a short last line. A line is 61 + k long.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace pakscope::hexdump {

inline constexpr std::size_t kBytesPerLine = 16;
inline constexpr std::size_t kHexColumns = 61;
inline constexpr std::size_t kMaxLineChars = kHexColumns + kBytesPerLine;  // 77

// What the character column shows of each byte.
enum class CharColumn {
    ControlsAsDots,  // bytes 0-31 as "."; every other byte copied unchanged (the window's dump)
    AsciiOnly,       // bytes 0x20-0x7E as they are, every other byte as ".": the line is pure
                     // ASCII, so a terminal never meets a high byte or an escape sequence
};

// Number of lines for n bytes; 0 bytes give no line.
[[nodiscard]] constexpr std::size_t LineCount(std::size_t n) {
    return n == 0 ? 0 : (n - 1) / kBytesPerLine + 1;
}

// Builds the line for 1..16 bytes at `address` into out (room for kMaxLineChars);
// returns its length. No terminator is written.
std::size_t BuildLine(std::span<const std::uint8_t> bytes, std::uint32_t address, char* out,
                      CharColumn column = CharColumn::ControlsAsDots);

// Builds line `index` of the dump of `data` that starts at address `start`.
std::size_t BuildLineAt(std::span<const std::uint8_t> data, std::uint32_t start, std::size_t index,
                        char* out, CharColumn column = CharColumn::ControlsAsDots);

// Hands every line of the dump, in order, to the sink.
using LineSink = std::function<void(std::string_view line)>;
void HexDump(std::span<const std::uint8_t> data, std::uint32_t start, const LineSink& sink,
             CharColumn column = CharColumn::ControlsAsDots);

// Writes the dump as text, each line followed by '\n', in large chunks (for files and pipes).
// The chunk sink returns false to stop early (a write error).
using ChunkSink = std::function<bool(std::string_view chunk)>;
bool HexDumpText(std::span<const std::uint8_t> data, std::uint32_t start, const ChunkSink& sink,
                 CharColumn column = CharColumn::ControlsAsDots);

}  // namespace pakscope::hexdump
