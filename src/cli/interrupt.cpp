#include "interrupt.h"

#include <csignal>
#include <cstdlib>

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

// For the tests of killed runs: with PAKSCOPE_TEST_KILL_AT=N in the environment, the Nth
// question whether to go on ends the process by SIGKILL, as a kill from outside would, at a
// point a test can choose.
void killWhenAsked() {
    static const long at = [] {
        const char* v = std::getenv("PAKSCOPE_TEST_KILL_AT");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static std::atomic<long> asked{0};
    if (at > 0 && ++asked == at) std::raise(SIGKILL);
}

bool Interrupted() {
    killWhenAsked();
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
