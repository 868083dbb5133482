#include "interrupt.h"

#include <csignal>

namespace pakscope::cli {

namespace {
volatile std::sig_atomic_t g_signal = 0;
// Set from the handler: only a lock-free atomic may be.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> g_interrupted{false};

extern "C" void onSignal(int sig) {
    g_signal = sig;
    g_interrupted.store(true, std::memory_order_relaxed);
}
}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns early with EINTR
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() {
    return g_signal != 0;
}

const std::atomic<bool>* InterruptFlag() {
    return &g_interrupted;
}

int InterruptSignal() {
    return int(g_signal);
}

void ExitByInterruptSignal() {
    const int sig = InterruptSignal();
    if (sig == 0) return;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace pakscope::cli
