#pragma once
// Pictures as PNG files, through libpng: what the picture command, unpack and pack, and the
// windows' "Save picture as PNG" and "replace picture" read and write, so all of them agree.
//
// Written: 8-bit RGB, not interlaced. Read: any PNG, turned into 8-bit RGB the way the picture
// was meant to look without its transparency - a palette looked up, grey copied to all three
// channels, 16-bit channels rounded to 8 bits, alpha left out (the colour as stored, not
// blended with anything). Gamma and colour profiles are not applied.
//
// Usage:
//   const PngRead read = ReadPngFile(path);
//   if (!read.ok()) return Fail(std::string(PngFaultText(read.fault)));
//   const auto bytes = WritePng(*PixelsToPicture(pixels, width));

#include "viewer/picture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pakscope::viewer {

// The most pixels a PNG may have to be read (256 MiB at four bytes a pixel); checked on the
// header, before anything is allocated. Each side is also held to kMaxPictureSide.
inline constexpr std::int64_t kMaxPngPixels = std::int64_t(64) << 20;

enum class PngFault {
    None,
    NotPng,      // does not start with the PNG signature
    Damaged,     // a PNG whose chunks, checksums or compressed data are wrong or cut short
    TooLarge,    // a side over kMaxPictureSide or more than kMaxPngPixels pixels
    Unreadable,  // the file cannot be opened or read (ReadPngFile only)
};

struct PngRead {
    Picture picture;
    PngFault fault = PngFault::None;
    [[nodiscard]] bool ok() const { return fault == PngFault::None; }
};

// The picture a PNG holds, or the fault that stopped it (then an empty picture).
[[nodiscard]] PngRead ReadPng(std::span<const std::uint8_t> bytes);

// ReadPng over a regular file's bytes; Unreadable for a file that cannot be read (a folder,
// a named pipe or a device included).
[[nodiscard]] PngRead ReadPngFile(const std::filesystem::path& file);

// The picture as an 8-bit RGB PNG; nullopt for a picture with no pixels or a side over
// kMaxPictureSide, or when memory runs out.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WritePng(const Picture& picture);

// The picture a PNG holds with its transparency, as four 8-bit channels (a palette's or a
// single colour's transparency turned into alpha; opaque where the PNG has none). Read and
// bounded as ReadPng; nullopt where ReadPng tells a fault.
[[nodiscard]] std::optional<RgbaPicture> ReadPngWithAlpha(std::span<const std::uint8_t> bytes);

// The picture as an 8-bit RGBA PNG; nullopt as for WritePng.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WritePng(const RgbaPicture& picture);

// A few words for a fault, to follow a name: "not a PNG", "a damaged PNG", ...
[[nodiscard]] std::string_view PngFaultText(PngFault fault);

}  // namespace pakscope::viewer
