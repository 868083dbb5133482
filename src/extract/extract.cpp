#include "extract.h"

#include "gzipbridge/engine.h"
#include "package/loader.h"
#include "targetdir.h"
#include "text/filename.h"
#include "text/gbk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace pakscope::extract {
namespace {

// Stored bytes are copied in pieces of this size, so a large entry never sits whole in memory.
constexpr std::size_t kChunk = 1 << 20;
// The decompressor is fed at most this much at a time, so that the byte count moves on
// steadily even for a stream that inflates a thousandfold.
constexpr std::size_t kFeed = 64 * 1024;
// Entries worked on ahead of the oldest one not yet moved into place (each holds a hidden file).
constexpr std::size_t kAhead = 64;
// How often the calling thread wakes while it waits for a worker: the cancel question and the
// byte count are asked this often.
constexpr auto kTick = std::chrono::milliseconds(20);

// One entry on its way. A worker fills it in; the calling thread moves its file into place.
struct Job {
    enum class State { Waiting, Done, Dropped };
    State state = State::Waiting;  // under the run's mutex
    std::size_t position = 0;      // in the order asked
    EntryReport report;
    bool settled = false;  // the report is final; nothing to move into place
    bool keepRaw = false;  // decompression failed: `stored` goes under name.gz
    TempFile output;       // the bytes that go under the entry's name (closed)
    TempFile stored;       // the stored bytes of a stream that did not decompress (closed)
};

enum class Outcome { Done, Stopped, WriteFailed };

class Run {
public:
    Run(FileSource& package, const TargetDir& dir, const Catalogue& catalogue,
        const NamePool& names, std::span<const std::size_t> indexes, bool decompress,
        const ExtractOptions& options)
        : m_package(package), m_dir(dir), m_catalogue(catalogue), m_names(names),
          m_indexes(indexes), m_decompress(decompress), m_options(options), m_jobs(indexes.size()) {
    }

    void entries(ExtractResult& result) {
        m_result = &result;
        for (const std::size_t index : m_indexes)
            if (index < m_catalogue.count()) m_storedTotal += available(m_catalogue.entries[index]);

        std::size_t count = m_options.workers;
        if (count == 0) count = std::max(1u, std::thread::hardware_concurrency());
        count = std::min(count, std::max<std::size_t>(m_jobs.size(), 1));
        {
            std::vector<std::jthread> workers;
            for (std::size_t k = 0; k < count; ++k)
                workers.emplace_back([this] { work(); });
            commitAll();
            stop();  // whatever is still under way is dropped; the workers end within a piece
        }
        result.cancelled = m_cancelled;
        if (m_writeFailed) {
            result.error = RunError::WriteFailed;
            result.errorNumber = m_writeError;
            result.errorPath = m_writeFailedPath;
        }
        m_jobs.clear();  // hidden files of entries not reached go with their jobs
    }

private:
    std::uint64_t available(const EntryRecord& e) const {
        const std::uint64_t size = m_package.size();
        return e.Offset < size ? std::min<std::uint64_t>(e.Length, size - e.Offset) : 0;
    }

    void stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_workCv.notify_all();
    }

    // ---- the calling thread ----------------------------------------------------------------

    // Asks the cancel question; a yes stops the run for good.
    bool cancelledNow() {
        if (!m_cancelled && m_options.cancelled && m_options.cancelled()) {
            m_cancelled = true;
            stop();
        }
        return m_cancelled;
    }

    void tick() {
        if (m_options.working) m_options.working(m_storedDone.load(), m_storedTotal);
        cancelledNow();
    }

    // Moves the finished entries into place in the order asked, waiting for each in turn.
    void commitAll() {
        for (std::size_t k = 0; k < m_jobs.size(); ++k) {
            std::unique_lock lock(m_mutex);
            m_waitingFor = k;
            // A job not taken when the run stopped is never taken.
            while (m_jobs[k].state == Job::State::Waiting && !(k >= m_next && stopped(k))) {
                if (m_doneCv.wait_for(lock, kTick) == std::cv_status::timeout) {
                    lock.unlock();
                    tick();
                    lock.lock();
                }
            }
            if (m_cancelled) return;
            if (m_writeFailed && k == m_failedJob) {
                // The entry whose write failed: told in its place; the run ends with it.
                lock.unlock();
                m_result->entries.push_back(std::move(m_jobs[k].report));
                return;
            }
            if (m_jobs[k].state != Job::State::Done) return;
            ++m_committed;
            // Workers wait for room only when they run kAhead entries ahead.
            const bool room = m_next >= m_committed - 1 + kAhead;
            lock.unlock();
            if (room) m_workCv.notify_all();

            commit(m_jobs[k]);
            if (m_options.progress &&
                !m_options.progress(m_result->entries.size(), m_result->requested)) {
                m_cancelled = true;
                return;
            }
            if (cancelledNow()) return;
        }
    }

    void commit(Job& job) {
        EntryReport& r = job.report;
        if (!job.settled) {
            if (job.keepRaw) keepStored(job);
            // A folder under the name is found here: a file is never renamed onto one.
            else if (!job.output.replace(r.file, TempFile::Mode::KeepReplaced))
                fail(job, errno == EISDIR ? Problem::FolderInTheWay : Problem::CannotWrite,
                     errno == EISDIR ? 0 : errno);
        }
        if (!r.file.empty()) {
            // A file written earlier in this run under the same name was just replaced.
            const auto [earlier, first] = m_written.try_emplace(r.file, m_result->entries.size());
            if (!first) {
                m_result->entries[earlier->second].replacedBy = r.index;
                earlier->second = m_result->entries.size();
            }
        }
        m_result->entries.push_back(std::move(r));
        job.output.discard();
        job.stored.discard();
    }

    // A decompression failed: the stored bytes go under the name + ".gz" if that name is free.
    void keepStored(Job& job) {
        EntryReport& r = job.report;
        const std::filesystem::path gzPath = m_dir / (r.name + ".gz");
        if (job.stored.placeNew(gzPath)) {
            r.status = EntryStatus::WrittenRaw;
            r.problem = Problem::DecompressFailed;
            r.file = gzPath;
            return;
        }
        fail(job, Problem::RawNotKept, errno);
    }

    // Nothing of the entry is written: its hidden files go at once.
    static void fail(Job& job, Problem problem, int error = 0) {
        EntryReport& r = job.report;
        r.status = EntryStatus::Failed;
        r.decompressed = false;
        r.problem = problem;
        r.error = error;
        r.file.clear();
        job.output.discard();
        job.stored.discard();
        job.settled = true;
    }

    // ---- the workers -----------------------------------------------------------------------

    void work() {
        // Each worker's own buffers, kept from entry to entry (left uninitialised: every byte
        // is read into before it is used).
        const std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[kChunk]);
        const std::span<std::uint8_t> buffer(storage.get(), kChunk);
        Gunzipper gunzip;
        for (;;) {
            std::size_t k = 0;
            {
                std::unique_lock lock(m_mutex);
                m_workCv.wait(lock, [this] {
                    return stopped(m_next) || m_next >= m_jobs.size() ||
                           m_next < m_committed + kAhead;
                });
                if (stopped(m_next) || m_next >= m_jobs.size()) return;
                k = m_next++;
            }
            Job& job = m_jobs[k];
            job.position = k;
            const Outcome outcome = prepare(job, m_indexes[k], buffer, gunzip);
            bool wake = false;
            {
                const std::lock_guard lock(m_mutex);
                job.state = outcome == Outcome::Done ? Job::State::Done : Job::State::Dropped;
                // The calling thread is woken only when it waits for this job.
                wake = k == m_waitingFor || outcome == Outcome::WriteFailed;
                // A failed write ends the run at that entry: the entries before it go on.
                if (outcome == Outcome::WriteFailed && !stopped(k)) {
                    m_writeFailed = true;
                    m_failedJob = k;
                    m_writeFailedPath = job.report.file;
                    m_writeError = job.report.error;
                    job.report.file.clear();
                    m_stopAfter = k;
                }
            }
            if (wake) m_doneCv.notify_all();
            if (outcome == Outcome::WriteFailed) m_workCv.notify_all();
        }
    }

    // Whether the job in that place is to be dropped (or not taken).
    bool stopped(std::size_t position) const {
        return m_stop.load(std::memory_order_relaxed) ||
               position > m_stopAfter.load(std::memory_order_relaxed);
    }

    Outcome prepare(Job& job, std::size_t index, std::span<std::uint8_t> buffer,
                    Gunzipper& gunzip) {
        EntryReport& r = job.report;
        r.index = index;
        if (index >= m_catalogue.count()) {
            fail(job, Problem::NoSuchEntry);
            return Outcome::Done;
        }
        const EntryRecord& e = m_catalogue.entries[index];
        const std::string_view gbk = m_names.text(e.Name);
        r.length = e.Length;
        const auto fileName = EntryFileName(gbk);
        r.name = fileName ? *fileName : text::GbkToUtf8(gbk);
        if (!fileName) {
            r.status = EntryStatus::Skipped;
            r.problem = Problem::NotPlainName;
            job.settled = true;
            return Outcome::Done;
        }
        r.file = m_dir / r.name;
        const std::uint64_t total = available(e);
        job.output = m_dir.makeTemp();
        if (!job.output.valid()) {
            m_storedDone += total;
            fail(job, Problem::CannotCreate, errno);
            return Outcome::Done;
        }

        // The first piece tells whether the entry is gzip data.
        const std::size_t firstWant = std::size_t(std::min<std::uint64_t>(total, kChunk));
        const std::size_t firstGot = m_package.read(e.Offset, buffer.first(firstWant));
        const auto first = std::span<const std::uint8_t>(buffer.first(firstGot));
        const Outcome outcome =
            m_decompress && LooksLikeGzip(first)
                ? inflate(job, e.Offset, total, buffer, firstGot, gunzip)
                : copy(job, job.output, e.Offset, total, buffer, firstGot, true);
        if (outcome != Outcome::Done) {
            job.output.discard();
            job.stored.discard();
            return outcome;
        }
        if (!job.output.close()) return writeFailed(job, errno);
        r.cutShort = r.storedBytes < r.length;
        if (!job.keepRaw) r.status = EntryStatus::Written;
        return Outcome::Done;
    }

    static Outcome writeFailed(Job& job, int error) {
        job.report.status = EntryStatus::Failed;
        job.report.problem = Problem::CannotWrite;
        job.report.error = error;
        job.report.decompressed = false;
        job.output.discard();
        job.stored.discard();
        return Outcome::WriteFailed;
    }

    // Copies `total` stored bytes from `offset` into `sink`; the first `ready` of them are in
    // the buffer already. `counted`: the bytes count towards the run's progress.
    Outcome copy(Job& job, TempFile& sink, std::uint64_t offset, std::uint64_t total,
                 std::span<std::uint8_t> buffer, std::size_t ready, bool counted) {
        std::uint64_t done = 0;
        std::size_t got = ready;
        const std::size_t firstWant = std::size_t(std::min<std::uint64_t>(total, kChunk));
        std::size_t want = firstWant;
        for (;;) {
            if (stopped(job.position)) return Outcome::Stopped;
            if (!sink.write(buffer.first(got))) return writeFailed(job, errno);
            done += got;
            if (counted) m_storedDone += got;
            if (got < want || done >= total) break;  // the file ended early or a read failed
            want = std::size_t(std::min<std::uint64_t>(total - done, kChunk));
            got = m_package.read(offset + done, buffer.first(want));
        }
        if (counted) {
            job.report.storedBytes = done;
            m_storedDone += total - done;
        }
        return Outcome::Done;
    }

    Outcome inflate(Job& job, std::uint64_t offset, std::uint64_t total,
                    std::span<std::uint8_t> buffer, std::size_t ready, Gunzipper& gunzip) {
        EntryReport& r = job.report;
        // The package is read in pieces into the buffer and handed on in smaller feeds.
        std::uint64_t read = ready;      // bytes of the entry read into the buffer so far
        std::size_t bufferFill = ready;  // of which this many are in the buffer now
        std::size_t bufferPos = 0;
        bool shortRead = ready < std::min<std::uint64_t>(total, kChunk);
        std::uint64_t fed = 0;
        const StreamReader reader = [&](std::span<std::uint8_t> to) -> std::int64_t {
            if (bufferPos == bufferFill) {
                if (shortRead || read >= total) return 0;
                const std::size_t want = std::size_t(std::min<std::uint64_t>(total - read, kChunk));
                bufferFill = m_package.read(offset + read, buffer.first(want));
                bufferPos = 0;
                read += bufferFill;
                shortRead = bufferFill < want;
                if (bufferFill == 0) return 0;
            }
            const std::size_t n = std::min({to.size(), bufferFill - bufferPos, kFeed});
            std::copy_n(buffer.begin() + std::ptrdiff_t(bufferPos), n, to.begin());
            bufferPos += n;
            fed += n;
            m_storedDone += n;
            return std::int64_t(n);
        };
        int writeError = 0;
        const StreamWriter writer = [&](std::span<const std::uint8_t> piece) {
            if (stopped(job.position)) return false;
            if (job.output.write(piece)) return true;
            writeError = errno;
            return false;
        };
        const StreamResult result = gunzip.run(reader, writer);
        if (writeError != 0) return writeFailed(job, writeError);
        if (result.status == StreamStatus::Stopped || stopped(job.position))
            return Outcome::Stopped;
        // What the package holds of the entry, whether or not the stream needed all of it.
        r.storedBytes = shortRead ? read : total;
        m_storedDone += total - std::min(fed, total);
        if (result.ok()) {
            r.decompressed = true;
            return Outcome::Done;
        }
        // Nothing of a failed stream stays: the stored bytes are kept for name.gz instead.
        job.output.discard();
        r.decompressed = false;
        r.toolDetail = DescribeStream(result);
        job.stored = m_dir.makeTemp();
        if (!job.stored.valid()) {
            fail(job, Problem::CannotCreate, errno);
            return Outcome::Done;
        }
        const std::size_t want = std::size_t(std::min<std::uint64_t>(r.storedBytes, kChunk));
        const std::size_t got = m_package.read(offset, buffer.first(want));
        const Outcome copied = copy(job, job.stored, offset, r.storedBytes, buffer, got, false);
        if (copied != Outcome::Done) return copied;
        if (!job.stored.close()) return writeFailed(job, errno);
        job.keepRaw = true;
        r.status = EntryStatus::WrittenRaw;
        return Outcome::Done;
    }

    FileSource& m_package;
    const TargetDir& m_dir;
    const Catalogue& m_catalogue;
    const NamePool& m_names;
    std::span<const std::size_t> m_indexes;
    bool m_decompress;
    const ExtractOptions& m_options;
    std::vector<Job> m_jobs;
    ExtractResult* m_result = nullptr;
    std::map<std::filesystem::path, std::size_t> m_written;  // file -> its report's position
    bool m_cancelled = false;
    std::uint64_t m_storedTotal = 0;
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

}  // namespace

std::size_t ExtractResult::writtenAsAsked() const {
    return std::size_t(std::count_if(entries.begin(), entries.end(), WrittenAsAsked));
}

std::optional<std::string> EntryFileName(std::string_view gbkName) {
    return text::GbkFileName(gbkName);
}

ExtractResult ExtractEntries(const std::filesystem::path& package, const Catalogue& catalogue,
                             const NamePool& names, std::span<const std::size_t> indexes,
                             const std::filesystem::path& targetFolder, bool decompress,
                             const ExtractOptions& options) {
    ExtractResult result;
    result.requested = indexes.size();
    const auto dir = TargetDir::open(targetFolder, result.errorNumber);
    if (!dir) {
        result.error = RunError::FolderUnusable;
        result.errorPath = targetFolder;
        return result;
    }
    OpenError openError;
    const auto source = FileSource::open(package, &openError);
    if (!source) {
        result.error = RunError::PackageUnopenable;
        result.errorNumber = openError.number;
        result.errorPath = package;
        return result;
    }
    Run run(*source, *dir, catalogue, names, indexes, decompress, options);
    run.entries(result);
    return result;
}

}  // namespace pakscope::extract
