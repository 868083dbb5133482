/*
 * The workers share one atomic counter, and the calling thread runs the same loop as its helpers,
 * so the indexes get done even when no helper starts.
 */
#include "parallelfor.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace pakscope::work {

unsigned ThreadCount(unsigned wanted) {
    return wanted != 0 ? wanted : std::max(1u, std::thread::hardware_concurrency());
}

WorkerThreads::WorkerThreads(unsigned wanted, const std::function<void()>& run,
                             const ThreadStarter& startThread) {
    m_threads.reserve(wanted);
    try {
        for (unsigned t = 0; t < wanted; ++t)
            m_threads.push_back(startThread ? startThread(run) : std::jthread(run));
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running are all there are.
    }
}

void ParallelWorkers(std::size_t count, const ParallelOptions& options,
                     const std::function<void(const TakeIndex& take)>& worker) {
    // Never more threads than indexes, yet always the calling one.
    const unsigned threads = unsigned(
        std::min<std::size_t>(ThreadCount(options.threads), std::max<std::size_t>(1, count)));
    std::atomic<std::size_t> next{0};
    const TakeIndex take = [&]() -> std::optional<std::size_t> {
        // No two threads get the same k. The counter may run on past count, which just yields
        // nothing, and an index taken as the stop says yes is given up for good.
        const std::size_t k = next.fetch_add(1);
        if (k >= count || (options.stop && options.stop())) return std::nullopt;
        return k;
    };
    const std::function<void()> run = [&] { worker(take); };
    // Declared after next, take and run, which the helpers use by reference: its destructor joins
    // them before those go.
    const WorkerThreads others(threads - 1, run, options.startThread);
    run();
}

}  // namespace pakscope::work
