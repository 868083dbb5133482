#pragma once
// The workers that compress loose files for PrepareNewFiles: one thread per core at most,
// started as jobs come. Results land in their rows of the results; the caller waits in slices
// and hears of every job that ends.

#include "prepare.h"
#include "regularfile.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pakscope::builder {

// One loose file to compress, read through the descriptor opened when it was examined, so that
// what was checked is what gets compressed. No output path: the copy is made in memory.
struct CompressionJob {
    std::size_t index;
    RegularFile input;
    std::filesystem::path output;
};

// A failed preparation: "cannot compress <file>: <why>".
[[nodiscard]] PreparedFile cannotCompress(const std::filesystem::path& file,
                                          const std::string& why);

class CompressionPool {
public:
    CompressionPool(std::vector<PreparedFile>& results,
                    const std::vector<std::filesystem::path>& files);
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
    void work();

    std::vector<PreparedFile>& m_results;
    const std::vector<std::filesystem::path>& m_files;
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
