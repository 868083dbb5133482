// The one parallel-for: every index once, on the threads that could be had, stopping when told.

#include "work/parallelfor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

using pakscope::work::ParallelFor;
using pakscope::work::ParallelOptions;
using pakscope::work::ThreadStarter;
using pakscope::work::WorkerThreads;

namespace {

// Starts the first `allowed` threads it is asked for, then fails as a system out of threads
// does; counts what it was asked.
struct FailingStarter {
    explicit FailingStarter(unsigned allowed) : left(allowed) {}
    std::atomic<unsigned> left;
    std::atomic<unsigned> asked{0};
    ThreadStarter starter() {
        return [this](std::function<void()> run) {
            ++asked;
            if (left == 0)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            --left;
            return std::jthread(std::move(run));
        };
    }
};

// How often each index was run.
std::vector<int> runCounts(std::size_t count, const ParallelOptions& options) {
    std::vector<std::atomic<int>> calls(count);
    ParallelFor(count, options, [&](std::size_t k) { ++calls.at(k); });
    return {calls.begin(), calls.end()};
}

}  // namespace

TEST(ParallelFor, RunsEveryIndexOnce) {
    for (const unsigned threads : {1u, 2u, 8u, 0u}) {
        for (const std::size_t count :
             {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(5000)}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " indexes");
            EXPECT_EQ(runCounts(count, threads), std::vector<int>(count, 1));
        }
    }
}

TEST(ParallelFor, OneThreadIsTheCallingThreadInOrder) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> order;
    FailingStarter none(100);
    ParallelFor(5, {1, {}, none.starter()}, [&](std::size_t k) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(k);
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(none.asked, 0u);
}

TEST(ParallelFor, ThreadsThatCannotStartAreDoneWithout) {
    struct Case {
        unsigned allowed;  // threads the system gives before it fails
        unsigned most;     // threads that may take part, the calling one counted
    };
    for (const Case c : {Case{0, 1}, Case{2, 3}}) {
        SCOPED_TRACE(c.allowed);
        FailingStarter starter(c.allowed);
        // Each thread's state: its calls. Every state is kept to count them afterwards.
        std::mutex lock;
        std::vector<std::shared_ptr<int>> states;
        struct State {
            std::shared_ptr<int> calls = std::make_shared<int>(0);
        };
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> callerTookPart{false};
        std::vector<std::atomic<int>> calls(2000);
        EXPECT_NO_THROW((ParallelFor<State>(calls.size(), {8, {}, starter.starter()},
                                            [&](std::size_t k, State& s) {
                                                if (++*s.calls == 1) {
                                                    const std::lock_guard guard(lock);
                                                    states.push_back(s.calls);
                                                }
                                                if (std::this_thread::get_id() == caller)
                                                    callerTookPart = true;
                                                ++calls[k];
                                            })));
        EXPECT_EQ(starter.asked, c.allowed + 1) << "starting goes on after a failure";
        for (std::size_t k = 0; k < calls.size(); ++k)
            ASSERT_EQ(calls[k], 1) << k;
        EXPECT_LE(states.size(), c.most);
        int total = 0;
        for (const auto& s : states)
            total += *s;
        EXPECT_EQ(total, int(calls.size()));
        if (c.allowed == 0) {
            EXPECT_TRUE(callerTookPart);
        }
    }
}

TEST(ParallelFor, WorkerThreadsTellHowManyStarted) {
    FailingStarter starter(3);
    std::atomic<int> ran{0};
    {
        const WorkerThreads threads(
            5, [&] { ++ran; }, starter.starter());
        EXPECT_EQ(threads.started(), 3u);
    }  // joined here
    EXPECT_EQ(ran, 3);
}

TEST(ParallelFor, StopLeavesTheRestUnbegun) {
    // Stop once ten bodies have begun: a thread that was already past its question may still
    // begin one more, no thread a second.
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::atomic<int> begun{0};
        std::atomic<int> asked{0};
        std::vector<std::atomic<int>> calls(1000);
        ParallelFor(calls.size(),
                    {threads,
                     [&] {
                         ++asked;
                         return begun >= 10;
                     }},
                    [&](std::size_t k) {
                        ++begun;
                        ++calls[k];
                    });
        EXPECT_GE(begun, 10);
        EXPECT_LE(begun, 9 + int(threads));
        for (std::size_t k = 0; k < calls.size(); ++k)
            ASSERT_LE(calls[k], 1) << k;
        if (threads == 1) {
            for (std::size_t k = 0; k < calls.size(); ++k)
                EXPECT_EQ(calls[k], k < 10 ? 1 : 0) << k;
            EXPECT_EQ(asked, 11);
        }
    }
    // Nothing to take: the question is never asked.
    int asked = 0;
    ParallelFor(0, {0, [&] { return ++asked > 0; }}, [](std::size_t) {});
    EXPECT_EQ(asked, 0);
}
