#pragma once
// What an entry shows, for the main window and for pakscope-cli alike: its stored bytes, or,
// when decompression is asked for and the stored bytes are gzip data (1F 8B), what the stream
// decompresses to; and whether it is a picture (its name holds ".bmp"). The window keeps a
// bounded copy for its dump and picture; the CLI streams the same bytes out.

#include "gzipbridge/engine.h"
#include "package/catalogue.h"
#include "package/loader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace pakscope::entry {

// Decompressed or stored bytes the main window keeps for the dump and the picture.
inline constexpr std::uint64_t kInspectCap = std::uint64_t(256) << 20;

// An entry is drawn as 16-bit pixels when its name holds ".bmp" anywhere (case matters).
[[nodiscard]] bool IsPicture(std::string_view gbkName);

// What StreamEntry found and did.
struct Streamed {
    bool readable = true;       // the package could be opened and the entry's bytes read
    bool gzip = false;          // the stored bytes start with 1F 8B
    bool decompressed = false;  // the bytes handed out are the decompressed stream
    StreamResult result;        // of the decompression, when one was tried
    std::uint64_t bytes = 0;    // bytes handed to the writer
    std::uint64_t stored = 0;   // stored bytes the file holds of the entry
};

// Hands what the entry shows to `out` in pieces, as far as the file holds it: the stored
// bytes, or with `decompress` and gzip data, the decompressed stream. The writer may stop
// the run by returning false. A failed decompression has handed out what came before it.
[[nodiscard]] Streamed StreamEntry(const std::filesystem::path& package, const EntryRecord& e,
                                   bool decompress, const StreamWriter& out);

// The same over `length` bytes of any source from `offset`: an entry's new content before it
// is saved into a package.
[[nodiscard]] Streamed StreamEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                                   bool decompress, const StreamWriter& out);

// The same with a decompressor kept ready for many entries in a row (one per thread), so a run
// over thousands of small entries sets it up once.
[[nodiscard]] Streamed StreamEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                                   bool decompress, const StreamWriter& out, Gunzipper& gunzipper);

struct EntryView {
    std::shared_ptr<std::vector<std::uint8_t>> bytes;  // never null
    bool gzip = false;                                 // the stored bytes start with 1F 8B
    bool decompressed = false;                         // bytes hold the decompressed stream
    bool failed = false;     // decompression was tried and failed: bytes are the stored ones
    bool cut = false;        // the stream or the stored entry holds more than `bytes`
    bool picture = false;    // the bytes are to be drawn as pixels
    std::uint64_t held = 0;  // stored bytes the file holds of the entry
    bool pastEnd = false;    // the entry runs past the end of the file: `held` is all there is
};

// The first `cap` bytes of what the entry shows. A stream that fails to decompress shows
// the stored bytes instead, with `failed` set.
[[nodiscard]] EntryView ShowEntry(const std::filesystem::path& package, const EntryRecord& e,
                                  std::string_view gbkName, bool decompress,
                                  std::uint64_t cap = kInspectCap);
[[nodiscard]] EntryView ShowEntry(ByteSource& source, std::uint64_t offset, std::uint64_t length,
                                  std::string_view gbkName, bool decompress,
                                  std::uint64_t cap = kInspectCap);

}  // namespace pakscope::entry
