#pragma once
// Work spread over a few threads, without Qt. ParallelFor calls body(index) once for every
// index below `count`, on up to `threads` threads (0: one per core), the calling thread among
// them; the threads take the indexes in rising order, one at a time, and it returns once every
// call has returned. Example (sums of squares into their own slots, on up to four threads):
//
//   std::vector<std::uint64_t> squares(1000);
//   work::ParallelFor(squares.size(), 4,
//                     [&](std::size_t k) { squares[k] = std::uint64_t(k) * k; });
//
// A thread that cannot be started (std::system_error) is done without: the threads that did
// start, and at least the calling one, take every index. Nothing here throws.
//
// The stop predicate is asked once an index is taken, before its body runs (never when none
// is left); once it says yes the thread that asked takes no more, so with a predicate that
// stays true the indexes not yet begun are left out.
//
// With state per thread (a buffer, a decompressor), each thread makes one State and hands it
// to every body call it makes:
//
//   work::ParallelFor<Gunzipper>(ranges.size(), {threads, stopped},
//                                [&](std::size_t r, Gunzipper& g) { check(r, g); });

#include <cstddef>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pakscope::work {

// Starts a thread that runs `run`, or throws std::system_error as std::jthread does when the
// system has none to give. Tests hand in one that fails.
using ThreadStarter = std::function<std::jthread(std::function<void()> run)>;

struct ParallelOptions {
    // A bare thread count is options too: ParallelFor(n, 4, body).
    ParallelOptions(unsigned threadCount = 0, std::function<bool()> stopWhen = {},
                    ThreadStarter starter = {})
        : threads(threadCount), stop(std::move(stopWhen)), startThread(std::move(starter)) {}

    unsigned threads;            // at most, the calling thread counted; 0: one per core
    std::function<bool()> stop;  // none: every index is run
    ThreadStarter startThread;   // none: a plain std::jthread
};

// `wanted`, or one per core for 0; never below 1.
[[nodiscard]] unsigned ThreadCount(unsigned wanted);

// Up to `wanted` threads that each run `run`, joined when this goes. The first thread that
// cannot be started ends the starting; started() tells how many run.
class WorkerThreads {
public:
    WorkerThreads(unsigned wanted, const std::function<void()>& run,
                  const ThreadStarter& startThread = {});
    ~WorkerThreads() = default;  // the jthreads join
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    [[nodiscard]] unsigned started() const { return unsigned(m_threads.size()); }

private:
    std::vector<std::jthread> m_threads;
};

// Hands a thread its next index, or nothing once they are all taken or the run stops.
using TakeIndex = std::function<std::optional<std::size_t>()>;

// The loop under both forms of ParallelFor: `worker` runs once on each thread and calls `take`
// until it gives nothing.
void ParallelWorkers(std::size_t count, const ParallelOptions& options,
                     const std::function<void(const TakeIndex& take)>& worker);

inline void ParallelFor(std::size_t count, const ParallelOptions& options,
                        const std::function<void(std::size_t index)>& body) {
    ParallelWorkers(count, options, [&](const TakeIndex& take) {
        while (const std::optional<std::size_t> k = take())
            body(*k);
    });
}

template <class State>
void ParallelFor(std::size_t count, const ParallelOptions& options,
                 const std::function<void(std::size_t index, State& state)>& body) {
    ParallelWorkers(count, options, [&](const TakeIndex& take) {
        State state;
        while (const std::optional<std::size_t> k = take())
            body(*k, state);
    });
}

}  // namespace pakscope::work
