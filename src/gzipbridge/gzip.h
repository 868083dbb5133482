#pragma once
// The gzip file contract: decompressing name.gz leaves name beside it; compressing a file
// leaves its gzip form under the same name. Done in-process by the engine (engine.h) into a
// private temporary file in the same folder (files/tempfile.h), which is put into place only on
// success, so a failure never leaves a partial file under the target's name.

#include <filesystem>
#include <string>

namespace pakscope {

enum class GzipMode { Compress = 0, Decompress = 1 };

enum class GzipStatus {
    Ok,
    BadPath,       // a decompression path that does not end in ".gz"
    CannotRead,    // the input is missing, unreadable or not a regular file
    Failed,        // not gzip data, damaged or cut short (decompression)
    OutputFailed,  // the temporary output could not be made, written or moved into place
};

struct GzipResult {
    GzipStatus status = GzipStatus::Failed;
    std::string detail;  // what went wrong, in a few words
    [[nodiscard]] bool ok() const { return status == GzipStatus::Ok; }
};

// Compresses or decompresses one file. A relative path is taken inside ExeDirectory().
[[nodiscard]] GzipResult RunGzip(const std::filesystem::path& path, GzipMode mode);

// A short text for a failed run, for messages ("not gzip data", ...).
[[nodiscard]] std::string Describe(const GzipResult& result);

}  // namespace pakscope
