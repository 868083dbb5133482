#pragma once
// The workers that compress loose files for PrepareNewFiles: one thread per core at most,
// started as jobs come. Results land in their rows of the results; the caller waits in slices
// and hears of every job that ends.

#include "prepare.h"
#include "regularfile.h"
#include "work/parallelfor.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pakscope::builder {

// One loose file to compress, read through the descriptor opened when it was examined, so that
// what was checked is what gets compressed. No output path: the copy is made in memory.
struct CompressionJob {
    std::size_t index;
    std::shared_ptr<const RegularFile> input;
    std::filesystem::path output;
};

// A failed preparation: "cannot compress <file>: <why>".
[[nodiscard]] PreparedFile cannotCompress(const std::filesystem::path& file,
                                          const std::string& why);

class CompressionPool {
public:
    // `startThread` starts the workers (none: plain threads); when none can be started the
    // calling thread compresses each job as it is submitted.
    CompressionPool(std::vector<PreparedFile>& results,
                    const std::vector<std::filesystem::path>& files,
                    work::ThreadStarter startThread = {});
    ~CompressionPool() { cancel(); }
    CompressionPool(const CompressionPool&) = delete;
    CompressionPool& operator=(const CompressionPool&) = delete;

    void submit(CompressionJob job);
    [[nodiscard]] std::size_t finished() const;
    [[nodiscard]] std::size_t pending() const;
    // Returns once at most `most` jobs are pending, or after one slice.
    void waitSlice(std::size_t most);
    // Stops the workers between pieces, drops the jobs not begun, and waits for the threads.
    void cancel();

private:
    // Takes jobs until the queue is empty: a worker waits there for more until the pool
    // closes, the calling thread (when no worker could be started) returns.
    void work(bool waitForJobs);

    std::vector<PreparedFile>& m_results;
    const std::vector<std::filesystem::path>& m_files;
    work::ThreadStarter m_startThread;
    const std::size_t m_ideal;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;   // work for the workers, or the end
    std::condition_variable m_ended;  // a job ended
    std::deque<CompressionJob> m_queue;
    std::size_t m_submitted = 0;
    std::size_t m_finished = 0;
    bool m_closing = false;
    std::atomic<bool> m_stop{false};
    std::vector<std::jthread> m_threads;  // last: joined first when the pool goes
};

}  // namespace pakscope::builder
