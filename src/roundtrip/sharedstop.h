#pragma once
// The caller's stop question shared by worker threads: asked by one thread at a time (the
// caller's predicate need not be thread-safe), and never again once it said stop.

#include "manifest.h"

#include <atomic>
#include <mutex>

namespace pakscope::roundtrip {

class SharedStop {
public:
    explicit SharedStop(const KeepGoing& keepGoing) : m_keepGoing(keepGoing) {}
    SharedStop(const SharedStop&) = delete;
    SharedStop& operator=(const SharedStop&) = delete;

    // Asks the caller's question, unless a stop was already seen.
    [[nodiscard]] bool goOn() {
        if (stopped()) return false;
        if (!m_keepGoing) return true;
        const std::lock_guard lock(m_mutex);
        if (!m_stopped && !m_keepGoing()) m_stopped = true;
        return !m_stopped;
    }
    // Whether a stop was seen; asks nothing.
    [[nodiscard]] bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    const KeepGoing& m_keepGoing;
    std::mutex m_mutex;
    std::atomic<bool> m_stopped{false};
};

}  // namespace pakscope::roundtrip
