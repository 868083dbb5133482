#pragma once
// The bytes a ".bmp" entry is drawn from, for the picture and widths commands: what the entry
// shows in the main window (gzip data decompressed unless `raw`), whole.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pakscope::cli {

// The entry's pixel bytes; nullopt after telling why there are none (no such entry, more than the
// window would keep, or fewer than 2 bytes). A stream that does not decompress gives its
// stored bytes, with a warning.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
PictureBytes(const std::string& package, std::size_t number, bool raw, std::ostream& err);

}  // namespace pakscope::cli
