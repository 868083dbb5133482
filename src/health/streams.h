#pragma once
// How each entry is stored and whether its stream is sound: the grid's "stored" and "unpacked"
// columns, its damage marks, and the stream findings of verify and list --json. A gzip entry
// (stored bytes starting 1F 8B) is decompressed whole and judged as `gzip -d` judges it; only
// the count of bytes it gives is kept.

#include "gzipbridge/engine.h"
#include "package/catalogue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pakscope::files {
class RegularFile;
}

namespace pakscope::health {

enum class Stored { Plain, Gzip };

enum class StreamHealth {
    Sound,       // plain data, or a gzip stream that decompresses with every check passed
    Trailing,    // a sound gzip stream followed by bytes that start no member
    Damaged,     // bad header or deflate data, CRC-32 or length mismatch
    CutShort,    // the stream ends inside a member
    Unreadable,  // the package does not hold the entry's bytes
};

// Decompressed bytes the stream checks of one package may spend in all, by default. Past it
// the streams left are not checked, and said to be so: a package of a few megabytes can hold
// streams that inflate to terabytes, or many entries over one huge stream.
inline constexpr std::uint64_t kDefaultMaxUnpacked = std::uint64_t(64) << 30;

// Asked between pieces of work, from several worker threads at once: true ends the run.
using StopPredicate = std::function<bool()>;

// What a run of checks over one package may do.
struct CheckLimits {
    CheckLimits() = default;
    // A bare stop flag is limits with the default budget, so callers that only stop keep
    // passing the flag alone.
    CheckLimits(const std::atomic<bool>* stopFlag,
                std::uint64_t maxUnpackedBytes = kDefaultMaxUnpacked)
        : maxUnpacked(maxUnpackedBytes) {
        if (stopFlag) stop = [stopFlag] { return stopFlag->load(std::memory_order_relaxed); };
    }
    explicit CheckLimits(StopPredicate stopWhen,
                         std::uint64_t maxUnpackedBytes = kDefaultMaxUnpacked)
        : stop(std::move(stopWhen)), maxUnpacked(maxUnpackedBytes) {}

    StopPredicate stop;                               // none: the run is never stopped
    std::uint64_t maxUnpacked = kDefaultMaxUnpacked;  // decompressed bytes, all streams together

    [[nodiscard]] bool stopped() const { return stop && stop(); }
};

// The decompressed bytes one run may still spend, shared by its worker threads. Once a take
// fails, every later one fails too: the streams left are all "not checked".
class UnpackBudget {
public:
    explicit UnpackBudget(std::uint64_t max) : m_max(max) {}
    // Takes `bytes`; false when they are more than what is left (the budget is then reached).
    [[nodiscard]] bool take(std::uint64_t bytes);
    [[nodiscard]] bool reached() const { return m_reached.load(std::memory_order_relaxed); }
    // What is left to take now (other threads may take it first).
    [[nodiscard]] std::uint64_t left() const;

private:
    const std::uint64_t m_max;
    std::atomic<std::uint64_t> m_used{0};
    std::atomic<bool> m_reached{false};
};

// Whether a stream was judged, and why not.
enum class CheckState {
    Checked,        // `health` says how the stream is
    Stopped,        // the run was stopped before the stream was judged
    BudgetReached,  // the package's budget of decompressed bytes ran out before it was judged
};

struct StreamCheck {
    Stored stored = Stored::Plain;
    StreamHealth health = StreamHealth::Sound;  // Sound when not checked
    CheckState state = CheckState::Checked;
    std::optional<std::uint64_t> unpacked;  // gzip streams that decompress: the bytes they give
    std::string reason;                     // a few words when not Sound (English)

    // Worth a mark in the grid: anything but a sound stream.
    [[nodiscard]] bool marked() const { return health != StreamHealth::Sound; }
    [[nodiscard]] bool checked() const { return state == CheckState::Checked; }
};

// "gzip" / "plain", as the grid, the manifest and --json name the storage.
[[nodiscard]] const char* StoredName(Stored stored);
// "sound", "trailing bytes", "damaged", "cut short", "unreadable".
[[nodiscard]] const char* HealthName(StreamHealth health);
// "not checked".
inline constexpr const char* kNotChecked = "not checked";
// "budget reached", "stopped": why a stream was not checked (empty for a checked one).
[[nodiscard]] const char* NotCheckedReason(CheckState state);

// Checks `length` bytes of `file` from `offset` with a Gunzipper the caller keeps for many
// entries in a row. `limits.stop` is asked before each piece of the stream is read and
// written, and every piece it gives is taken from `budget` (when given; `limits.maxUnpacked`
// is the caller's to apply through it). A stopped check, or one that ran out of budget, is
// left Sound with no unpacked size and says so in `state`.
[[nodiscard]] StreamCheck CheckStream(const files::RegularFile& file, std::uint64_t offset,
                                      std::uint64_t length, Gunzipper& gunzipper,
                                      const CheckLimits& limits = {},
                                      UnpackBudget* budget = nullptr);

// Checks every entry of an opened package, spread over `threads` threads (0: the machine's
// cores); results in entry order. Each distinct (Offset, Length) is checked once: entries over
// the same bytes share the result. All streams together decompress at most
// `limits.maxUnpacked` bytes; the streams past it come back with state BudgetReached and
// `budgetReached` set. A stopped run returns what it has: the rest come back with state
// Stopped and `complete` false.
struct StreamChecks {
    std::vector<StreamCheck> checks;
    bool complete = true;
    bool budgetReached = false;
};
[[nodiscard]] StreamChecks CheckStreams(const files::RegularFile& file,
                                        std::span<const EntryRecord> entries,
                                        const CheckLimits& limits = {}, unsigned threads = 0);
[[nodiscard]] StreamChecks CheckStreams(const std::filesystem::path& package,
                                        std::span<const EntryRecord> entries,
                                        const CheckLimits& limits = {}, unsigned threads = 0);

}  // namespace pakscope::health
