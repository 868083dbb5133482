#pragma once
// SIGINT / SIGTERM in pakscope-cli: the handler only records the signal; long loops ask
// Interrupted() between pieces of work and unwind normally, so temporary files are removed.

#include <atomic>

namespace pakscope::cli {

// Installs the handlers for SIGINT and SIGTERM (once, at start-up).
void InstallInterruptHandlers();

// True once SIGINT or SIGTERM arrived.
[[nodiscard]] bool Interrupted();

// The same as a flag for core calls that take one; raised once SIGINT or SIGTERM arrived.
[[nodiscard]] const std::atomic<bool>* InterruptFlag();

// The signal that arrived, 0 when none.
[[nodiscard]] int InterruptSignal();

// After the clean-up: ends the process by the signal that arrived (default action), so the
// caller sees the usual 128 + signal status. Returns when no signal arrived.
void ExitByInterruptSignal();

}  // namespace pakscope::cli
