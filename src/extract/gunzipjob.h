#pragma once
// One run of the gzip tool, started now and waited for later, so that several can be in
// flight at once: `gzip -d -c` reads one file on its standard input and writes another.

#include "gzipbridge/gzip.h"

#include <chrono>
#include <filesystem>
#include <memory>

class QProcess;

namespace pakscope::extract {

class GunzipJob {
public:
    // Starts the tool; no argument names a file, so no name can read as an option.
    GunzipJob(const GzipTool& tool, const std::filesystem::path& input,
              const std::filesystem::path& output);
    ~GunzipJob();  // a tool still running is killed
    GunzipJob(const GunzipJob&) = delete;
    GunzipJob& operator=(const GunzipJob&) = delete;

    // Waits until the tool ends or its time is up (then it is killed and counts as failed).
    [[nodiscard]] GzipResult finish();

private:
    std::unique_ptr<QProcess> m_process;
    std::chrono::steady_clock::time_point m_deadline;
    GzipResult m_early;  // set when the tool could not even be started
    bool m_started = false;
};

}  // namespace pakscope::extract
