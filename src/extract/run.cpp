// The pipeline of a run: the workers take entries in the order asked, a few dozen ahead of
// the oldest one not yet in place; the calling thread waits for each in turn, settles it (its
// file kept or moved into place), and meanwhile keeps asking the cancel question and reporting
// the bytes read.

#include "run.h"

#include "work/parallelfor.h"

#include <chrono>
#include <memory>

namespace pakscope::extract {
namespace {

// Entries worked on ahead of the oldest one not yet in place (each holds a file).
constexpr std::size_t kAhead = 128;
// How often the calling thread wakes while it waits for a worker: the cancel question and the
// byte count are asked this often.
constexpr auto kTick = std::chrono::milliseconds(20);
// At most this many small entries are taken by a worker at a time.
constexpr std::size_t kBatch = 16;
// How many places on from the entry it waits for the calling thread is first woken.
constexpr std::size_t kWakeAfter = 96;

}  // namespace

void Run::entries(ExtractResult& result) {
    m_result = &result;
    m_result->entries.reserve(m_result->entries.size() + m_jobs.size());
    m_written.reserve(m_jobs.size());
    plan();
    for (const std::size_t index : m_indexes)
        if (index < m_catalogue.count()) m_storedTotal += available(m_catalogue.entries[index]);

    std::size_t count = m_options.workers;
    if (count == 0) count = work::ThreadCount(0);
    count = std::min(count, std::max<std::size_t>(m_jobs.size(), 1));
    {
        const work::WorkerThreads workers(
            unsigned(count), [this] { work(); }, m_options.startThread);
        // Without a single worker this thread prepares each entry itself, in its turn.
        if (workers.started() == 0) m_alone.emplace();
        commitAll();
        stop();  // whatever is still under way is dropped; the workers end within a piece
    }
    result.cancelled = m_cancelled;
    if (m_writeFailed) {
        result.error = RunError::WriteFailed;
        result.errorNumber = m_writeError;
        result.errorPath = m_writeFailedPath;
    }
    m_jobs.clear();  // the files of entries not settled go with their jobs
}

void Run::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_workCv.notify_all();
}

// Asks the cancel question; a yes stops the run for good.
bool Run::cancelledNow() {
    if (!m_cancelled && m_options.cancelled && m_options.cancelled()) {
        m_cancelled = true;
        stop();
    }
    return m_cancelled;
}

void Run::tick() {
    if (m_options.working) m_options.working(m_storedDone.load(), m_storedTotal);
    cancelledNow();
}

// Moves the finished entries into place in the order asked, waiting for each in turn.
void Run::commitAll() {
    for (std::size_t k = 0; k < m_jobs.size(); ++k) {
        if (m_alone) (void)takeOne(*m_alone, 1);
        std::unique_lock lock(m_mutex);
        // Woken first by a job a few places on, so that while the workers keep up one wake-up
        // settles several entries; after that by the job waited for itself.
        std::size_t wakeAt = std::min(k + kWakeAfter, m_jobs.size() - 1);
        // A job not taken when the run stopped is never taken.
        while (m_jobs[k].state == Job::State::Waiting && !(k >= m_next && stopped(k))) {
            if (m_jobs[wakeAt].state != Job::State::Waiting) wakeAt = k;
            m_waitingFor = wakeAt;
            if (m_doneCv.wait_for(lock, kTick) == std::cv_status::timeout) {
                lock.unlock();
                tick();
                lock.lock();
            }
            wakeAt = k;
        }
        m_waitingFor = SIZE_MAX;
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

void Run::work() {
    WorkerBuffers buffers;
    while (takeOne(buffers, kBatch)) {
    }
}

bool Run::takeOne(WorkerBuffers& buffers, std::size_t most) {
    std::size_t first = 0;
    std::size_t end = 0;
    {
        std::unique_lock lock(m_mutex);
        m_workCv.wait(lock, [this] {
            return stopped(m_next) || m_next >= m_jobs.size() || m_next < m_committed + kAhead;
        });
        if (stopped(m_next) || m_next >= m_jobs.size()) return false;
        // Small entries side by side are taken a few at a time, so that one worker reads them
        // from one window; a large one is taken alone, so both workers share large ones.
        first = m_next;
        end = first + 1;
        std::uint64_t bytes = m_jobs[first].report.length;
        const std::size_t last = std::min({first + most, m_committed + kAhead, m_jobs.size()});
        while (end < last && bytes + m_jobs[end].report.length <= kWindow) {
            bytes += m_jobs[end].report.length;
            ++end;
        }
        m_next = end;
    }
    for (std::size_t k = first; k < end; ++k)
        finish(k, stopped(k) ? Outcome::Stopped : prepare(m_jobs[k], buffers));
    return true;
}

void Run::finish(std::size_t k, Outcome outcome) {
    Job& job = m_jobs[k];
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
            m_writeFailedPath = m_dir / job.report.fileName;
            m_writeError = job.report.error;
            job.report.fileName.clear();
            m_stopAfter = k;
        }
    }
    if (wake) m_doneCv.notify_all();
    if (outcome == Outcome::WriteFailed) m_workCv.notify_all();
}

}  // namespace pakscope::extract
