#pragma once
// How each entry is stored and whether its stream is sound: the grid's "stored" and "unpacked"
// columns, its damage marks, and the stream findings of verify and list --json. A gzip entry
// (stored bytes starting 1F 8B) is decompressed whole and judged as `gzip -d` judges it; only
// the count of bytes it gives is kept.

#include "gzipbridge/engine.h"
#include "package/catalogue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pakscope::files {
class RegularFile;
}

namespace pakscope::health {

enum class Stored { Plain, Gzip };

enum class StreamHealth {
    Sound,       // plain data, or a gzip stream that decompresses with every check passed
    Trailing,    // a sound gzip stream followed by bytes that start no member
    Damaged,     // bad header or deflate data, CRC-32 or length mismatch
    CutShort,    // the stream ends inside a member
    Unreadable,  // the package does not hold the entry's bytes
};

struct StreamCheck {
    Stored stored = Stored::Plain;
    StreamHealth health = StreamHealth::Sound;
    std::optional<std::uint64_t> unpacked;  // gzip streams that decompress: the bytes they give
    std::string reason;                     // a few words when not Sound (English)

    // Worth a mark in the grid: anything but a sound stream.
    [[nodiscard]] bool marked() const { return health != StreamHealth::Sound; }
};

// "gzip" / "plain", as the grid, the manifest and --json name the storage.
[[nodiscard]] const char* StoredName(Stored stored);
// "sound", "trailing bytes", "damaged", "cut short", "unreadable".
[[nodiscard]] const char* HealthName(StreamHealth health);

// Checks `length` bytes of `file` from `offset` with a Gunzipper the caller keeps for many
// entries in a row. `stop`, when given, is read between pieces of a long stream; a stopped
// check is left Sound with no unpacked size.
[[nodiscard]] StreamCheck CheckStream(const files::RegularFile& file, std::uint64_t offset,
                                      std::uint64_t length, Gunzipper& gunzipper,
                                      const std::atomic<bool>* stop = nullptr);

// Checks every entry of an opened package, spread over the machine's cores; results in entry
// order. `stop`, when given, is read between entries and pieces: a stopped run returns what it has,
// the rest left Sound and Plain with `complete` false.
struct StreamChecks {
    std::vector<StreamCheck> checks;
    bool complete = true;
};
[[nodiscard]] StreamChecks CheckStreams(const files::RegularFile& file,
                                        std::span<const EntryRecord> entries,
                                        const std::atomic<bool>* stop = nullptr,
                                        unsigned threads = 0);
[[nodiscard]] StreamChecks CheckStreams(const std::filesystem::path& package,
                                        std::span<const EntryRecord> entries,
                                        const std::atomic<bool>* stop = nullptr,
                                        unsigned threads = 0);

}  // namespace pakscope::health
