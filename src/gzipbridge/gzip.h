#pragma once
// Bridge to the gzip program: decompressing name.gz leaves name beside it; compressing a file
// leaves its gzip form under the same name. The tool writes to a temporary file in the same
// folder, which is renamed into place only when the tool succeeded.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <filesystem>
#include <string>

namespace pakscope {

enum class GzipMode { Compress = 0, Decompress = 1 };

enum class GzipStatus {
    Ok,
    ToolMissing,   // no gzip program found
    BadPath,       // a decompression path that does not end in ".gz", or an unusable folder
    StartFailed,   // the program could not be started
    Failed,        // the program ended with an error (not gzip data, a read error, ...)
    TimedOut,      // the program ran past the time bound and was killed
    OutputFailed,  // the temporary output could not be made or moved into place
    Cancelled,     // the tool's cancel question said stop: the program was killed
};

struct GzipResult {
    GzipStatus status = GzipStatus::Failed;
    std::string detail;  // the tool's message, or what went wrong around it
    [[nodiscard]] bool ok() const { return status == GzipStatus::Ok; }
};

struct GzipTool {
    std::filesystem::path program;  // empty: the tool is missing
    std::chrono::milliseconds timeout{30000};
    // Asked while a run is waited for (a few times a second); true kills the program and the
    // run ends Cancelled. None: a run ends only by itself or by the time bound.
    std::function<bool()> cancelled = nullptr;
};

// gzip in the executable's folder when a program of that name is there, else from PATH.
[[nodiscard]] GzipTool FindGzip();

// Runs the tool on one file and waits for it. A relative path is taken inside ExeDirectory().
[[nodiscard]] GzipResult RunGzip(const std::filesystem::path& path, GzipMode mode,
                                 const GzipTool& tool = FindGzip());

// One run of the tool that goes on beside the caller, so that several can be in flight:
// start() returns at once, finish() waits (within the tool's time bound) and moves the output
// into place. A job that is dropped unfinished is killed and leaves no output.
class GzipJob {
public:
    GzipJob(std::filesystem::path path, GzipMode mode, GzipTool tool = FindGzip());
    ~GzipJob();
    GzipJob(const GzipJob&) = delete;
    GzipJob& operator=(const GzipJob&) = delete;

    void start();
    [[nodiscard]] GzipResult finish();

private:
    struct Running;
    std::filesystem::path m_path;
    GzipMode m_mode;
    GzipTool m_tool;
    std::unique_ptr<Running> m_running;
    std::optional<GzipResult> m_early;  // a failure found before the tool ran
};

// A short text for a failed run, for messages ("not gzip data: ...").
[[nodiscard]] std::string Describe(const GzipResult& result);

}  // namespace pakscope
