#pragma once
// A package's thumbnail, the small picture a file manager shows for it: its most telling
// picture, else the program's icon with the number of entries drawn on it.
//
// The picture is the first ".bmp" entry, largest first, whose width the width finder is
// confident about, drawn at that width in the viewer's colours and made smaller to fit
// side x side with its aspect kept (never larger). Entries are taken largest first (by what the
// index says, or for gzip data by the stream's own length field), so an application's logo or
// screen wins over a tiny icon. Time and memory are bounded as in the main window's inspection:
// an entry showing more than kThumbnailEntryCap bytes (a gzip bomb) is passed over after that
// many, the entries tried show at most kThumbnailBudget bytes together, and at most
// kThumbnailTries entries are tried (the finder's time on each small entry adds up too).
//
// Usage:
//   const ThumbnailResult t = MakeThumbnail(path, 128);
//   if (t.fault == ThumbnailFault::None) write(*WritePng(t.thumbnail.picture));

#include "package/loader.h"
#include "viewer/picture.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace pakscope::thumbnail {

inline constexpr std::int32_t kDefaultThumbnailSide = 128;
inline constexpr std::int32_t kMaxThumbnailSide = 4096;
// What one entry may show to be a thumbnail's picture: 8 Mi pixels, far beyond any phone's
// screen.
inline constexpr std::uint64_t kThumbnailEntryCap = std::uint64_t(16) << 20;
// What all entries tried may show together.
inline constexpr std::uint64_t kThumbnailBudget = std::uint64_t(256) << 20;
// The most entries tried: the largest pictures, where a logo or a screen is.
inline constexpr std::size_t kThumbnailTries = 64;

enum class ThumbnailSource {
    Picture,  // a ".bmp" entry
    Icon,     // the program's icon with the entry count
};

struct Thumbnail {
    viewer::RgbaPicture picture;
    ThumbnailSource source = ThumbnailSource::Icon;
    std::size_t entry = 0;     // the entry drawn (from 1), for Picture
    std::int32_t width = 0;    // the width it was drawn at, for Picture
    std::size_t entries = 0;   // entries the index lists
    bool leftUntried = false;  // pictures were left untried: the budget or the tries ran out
};

enum class ThumbnailFault {
    None,
    CannotOpen,  // `openError` says why
    NotAPackage,
    NoPicture,  // not even the icon could be drawn (memory ran out)
};

struct ThumbnailResult {
    ThumbnailFault fault = ThumbnailFault::None;
    OpenError openError;
    Thumbnail thumbnail;
};

// The thumbnail of the package at `path`, at most side x side (side held to 1 ..
// kMaxThumbnailSide).
[[nodiscard]] ThumbnailResult MakeThumbnail(const std::filesystem::path& path, std::int32_t side);

// The same for a package read from `source`.
[[nodiscard]] ThumbnailResult MakeThumbnail(ByteSource& source, std::int32_t side);

// The program's icon at most side x side with `count` drawn on it; empty (no pixels) only when
// the icon cannot be read, which a test guards.
[[nodiscard]] viewer::RgbaPicture IconThumbnail(std::size_t count, std::int32_t side);

// The icon as built into the program: data/pakscope-256.png.
[[nodiscard]] std::span<const std::uint8_t> IconPng();

}  // namespace pakscope::thumbnail
