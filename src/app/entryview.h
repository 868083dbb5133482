#pragma once
// What the inspector shows of one entry: its stored bytes, or what their gzip stream
// decompresses to. The bytes kept for the view are bounded, so neither a huge stored entry
// nor a gzip bomb can take the memory: the view shows the first `cap` bytes and says whether
// there is more.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace pakscope {

// Decompressed or stored bytes the inspector keeps for the dump and the picture.
inline constexpr std::uint64_t kInspectCap = std::uint64_t(256) << 20;

struct EntryView {
    std::shared_ptr<std::vector<std::uint8_t>> bytes;  // never null
    bool gzip = false;          // the stored bytes start with 1F 8B
    bool decompressed = false;  // bytes hold the decompressed stream
    bool failed = false;        // decompression was tried and failed: bytes are the stored ones
    bool cut = false;           // the stream or the stored entry holds more than `bytes`
};

// Reads the entry at offset/length of the package (as far as the file holds it). With
// `decompressGzip`, data starting with 1F 8B is decompressed in memory, streamed from the file
// so that the stored bytes are never held whole; a stream that fails shows the stored bytes.
[[nodiscard]] EntryView LoadEntryView(const std::filesystem::path& package, std::uint32_t offset,
                                      std::uint32_t length, bool decompressGzip,
                                      std::uint64_t cap = kInspectCap);

}  // namespace pakscope
