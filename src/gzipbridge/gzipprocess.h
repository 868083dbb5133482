#pragma once
// One run of the gzip tool with files on its standard input and output, started at once and
// waited for later, so that several can be in flight. The time bound counts from the start;
// a tool still running (or still starting) then is killed and counts as failed. The wait goes
// in short slices so that the tool's cancel question is seen soon; a yes kills the tool.

#include "gzip.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace pakscope {

class GzipProcess {
public:
    // stdinFile empty: the null device. No argument needs to name a file the tool reads.
    GzipProcess(const GzipTool& tool, const std::vector<std::string>& arguments,
                const std::filesystem::path& stdinFile, const std::filesystem::path& stdoutFile);
    ~GzipProcess();  // a tool still running is killed
    GzipProcess(const GzipProcess&) = delete;
    GzipProcess& operator=(const GzipProcess&) = delete;

    // Waits until the tool ends or its time is up. Exit status 2 (a warning, such as trailing
    // bytes after the stream) counts as success.
    [[nodiscard]] GzipResult finish();

private:
    std::unique_ptr<QProcess> m_process;
    std::chrono::steady_clock::time_point m_deadline;
    std::function<bool()> m_cancelled;
    std::optional<GzipResult> m_result;  // known without waiting: tool missing, or finished
};

}  // namespace pakscope
