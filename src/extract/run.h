#pragma once
// One extraction run. Worker threads take the entries in the order asked and write each into
// its own file (entryfiles.cpp): under the entry's name at once where that name is free and no
// other entry of the run could take it, else a private file in the target folder. The calling
// thread settles the entries in that same order (run.cpp), moving private files into place, so
// a later entry of the same name always wins. Only a few dozen entries are under way at a time.

#include "extract.h"
#include "gzipbridge/engine.h"
#include "package/loader.h"
#include "targetdir.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace pakscope::extract {

// Stored bytes are copied in pieces of this size, so a large entry never sits whole in memory.
constexpr std::size_t kChunk = 1 << 20;

// One entry on its way. A worker fills it in; the calling thread settles it. A file under the
// entry's name that the calling thread never kept goes with the job.
struct Job {
    enum class State { Waiting, Done, Dropped };
    State state = State::Waiting;  // under the run's mutex
    std::size_t position = 0;      // in the order asked
    EntryReport report;
    bool settled = false;  // the report is final; nothing to move into place
    bool named = false;    // the file may be made under the entry's name at once
    bool keepRaw = false;  // decompression failed: `stored` goes under name.gz
    EntryFile output;      // the bytes that go under the entry's name (closed)
    // The stored bytes of a stream that did not decompress (closed); made only then.
    std::unique_ptr<EntryFile> stored;
};

enum class Outcome { Done, Stopped, WriteFailed };

// Entries up to this size are taken from a worker's read-ahead window.
constexpr std::size_t kWindowEntry = 64 * 1024;
// The window: small entries lie side by side in a package, so one read serves dozens.
constexpr std::size_t kWindow = 256 * 1024;

// What a worker keeps from entry to entry: a piece buffer (left uninitialised: every byte is
// read into before it is used), a decompressor, and the package bytes it read ahead.
struct WorkerBuffers {
    std::unique_ptr<std::uint8_t[]> storage{new std::uint8_t[kChunk]};
    std::span<std::uint8_t> buffer{storage.get(), kChunk};
    Gunzipper gunzip;
    std::unique_ptr<std::uint8_t[]> window;  // made on first use
    std::uint64_t windowOffset = 0;          // where in the package it starts
    std::size_t windowSize = 0;              // how much of it holds package bytes
};

class Run {
public:
    Run(ByteSource& package, const TargetDir& dir, const Catalogue& catalogue,
        const NamePool& names, std::span<const std::size_t> indexes, bool decompress,
        const ExtractOptions& options)
        : m_package(package), m_dir(dir), m_catalogue(catalogue), m_names(names),
          m_indexes(indexes), m_decompress(decompress), m_options(options), m_jobs(indexes.size()) {
    }

    // Handles every entry asked for and fills in the result's entries, cancel mark and error.
    void entries(ExtractResult& result);

private:
    // What the package holds of the entry.
    std::uint64_t available(const EntryRecord& e) const {
        const std::uint64_t size = m_package.size();
        return e.Offset < size ? std::min<std::uint64_t>(e.Length, size - e.Offset) : 0;
    }

    // Whether the job in that place is to be dropped (or not taken).
    bool stopped(std::size_t position) const {
        return m_stop.load(std::memory_order_relaxed) ||
               position > m_stopAfter.load(std::memory_order_relaxed);
    }

    void stop();

    // ---- the calling thread (run.cpp) ------------------------------------------------------
    // Before the workers start: each entry's name, and which go under their names at once.
    void plan();
    bool cancelledNow();
    void tick();
    void commitAll();

    // ---- the workers (run.cpp) -------------------------------------------------------------
    void work();
    // Takes the next entry (or up to `most` small ones side by side) once there is room ahead
    // of the oldest not yet in place, and prepares it; false when none is left to take or the
    // run stopped.
    bool takeOne(WorkerBuffers& buffers, std::size_t most);
    // The entry in place k is finished: its state, and a failed write ends the run there.
    void finish(std::size_t k, Outcome outcome);

    // ---- one entry's files (entryfiles.cpp) ------------------------------------------------
    // On a worker: the entry's bytes into its file.
    Outcome prepare(Job& job, WorkerBuffers& buffers);
    // The first `want` bytes of an entry at `offset` into the buffer; how many were read.
    std::size_t readFirst(WorkerBuffers& buffers, std::uint64_t offset, std::size_t want);
    Outcome copy(Job& job, EntryFile& sink, std::uint64_t offset, std::uint64_t total,
                 std::span<std::uint8_t> buffer, std::size_t ready, bool counted);
    Outcome inflate(Job& job, std::uint64_t offset, std::uint64_t total,
                    std::span<std::uint8_t> buffer, std::size_t ready, Gunzipper& gunzip);
    static Outcome writeFailed(Job& job, int error);
    // On the calling thread: the file into place, the report into the result.
    void commit(Job& job);
    void keepStored(Job& job);
    static void fail(Job& job, Problem problem, int error = 0);

    ByteSource& m_package;
    const TargetDir& m_dir;
    const Catalogue& m_catalogue;
    const NamePool& m_names;
    std::span<const std::size_t> m_indexes;
    bool m_decompress;
    const ExtractOptions& m_options;
    std::vector<Job> m_jobs;
    ExtractResult* m_result = nullptr;
    // The name of a file written in the folder -> its report's position.
    std::unordered_map<std::string, std::size_t> m_written;
    bool m_cancelled = false;
    std::uint64_t m_storedTotal = 0;
    std::optional<WorkerBuffers> m_alone;  // this thread's, when no worker could be started
    std::atomic<std::uint64_t> m_storedDone{0};

    // Shared with the workers, under m_mutex (m_stop is also read without it between pieces).
    std::mutex m_mutex;
    std::condition_variable m_workCv;                // a job may be taken, or the run stops
    std::condition_variable m_doneCv;                // a job is finished
    std::atomic<bool> m_stop{false};                 // cancelled, or the run is over
    std::atomic<std::size_t> m_stopAfter{SIZE_MAX};  // a write failed in this place
    std::size_t m_next = 0;                          // the next job to take
    std::size_t m_committed = 0;                     // jobs moved into place
    std::size_t m_waitingFor = SIZE_MAX;             // the job the calling thread waits for
    bool m_writeFailed = false;
    std::size_t m_failedJob = 0;
    int m_writeError = 0;
    std::filesystem::path m_writeFailedPath;
};

}  // namespace pakscope::extract
