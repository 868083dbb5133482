#include "compressionpool.h"

#include "gzipbridge/engine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace pakscope::builder {
namespace {

// About a frame: the longest the calling thread waits for the workers before it asks the
// progress callback again.
constexpr auto kWaitSlice = std::chrono::milliseconds(15);

// Files up to this size are read whole and compressed in one go by the engine's faster
// whole-buffer codec; larger ones stream through it in pieces.
constexpr std::uint64_t kWholeFile = std::uint64_t(64) << 20;

// The whole file through `reader`, packed in one go and handed to `writer` in pieces, with the
// account a streamed run gives.
StreamResult packWhole(std::uint64_t size, const StreamReader& reader, const StreamWriter& writer,
                       Gzipper& gzip) {
    StreamResult r;
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(size));
    while (r.bytesIn < size) {
        const std::size_t want =
            std::size_t(std::min<std::uint64_t>(kStreamPiece, size - r.bytesIn));
        const std::int64_t n = reader(std::span(whole).subspan(std::size_t(r.bytesIn), want));
        if (n <= 0) {
            r.status = StreamStatus::ReadFailed;
            r.detail = "read error";
            return r;
        }
        r.bytesIn += std::uint64_t(n);
    }
    const std::vector<std::uint8_t> packed = gzip.run(whole);
    for (std::size_t at = 0; at < packed.size(); at += kStreamPiece) {
        const std::size_t n = std::min(kStreamPiece, packed.size() - at);
        r.bytesOut += n;
        if (!writer(std::span(packed).subspan(at, n))) {
            r.status = StreamStatus::Stopped;
            r.detail = "stopped";
            return r;
        }
    }
    r.members = 1;
    r.status = StreamStatus::Ok;
    return r;
}

// Compresses the examined bytes of the job's file (never more, so a file that grows cannot keep
// the run going); checks `stop` between pieces.
PreparedFile compress(const CompressionJob& job, const std::filesystem::path& file,
                      const std::atomic<bool>& stop, Gzipper& gzip) {
    const std::uint64_t size = job.input->size();
    std::uint64_t offset = 0;
    bool shrank = false;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        if (stop.load(std::memory_order_relaxed)) return -1;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), size - offset));
        const std::int64_t n = want ? job.input->readAt(buffer.first(want), offset) : 0;
        if (n >= 0 && std::size_t(n) < want) shrank = true;
        if (n < 0 || shrank) return -1;
        offset += want;
        return n;
    };

    std::vector<std::uint8_t> bytes;
    files::Fd fd;
    std::string writeError;
    StreamWriter writer;
    if (job.output.empty()) {
        bytes.reserve(std::size_t(size / 2 + 64));
        writer = [&](std::span<const std::uint8_t> piece) {
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            return !stop.load(std::memory_order_relaxed);
        };
    } else {
        // A file without a name where the filesystem can make one; else one whose name goes at
        // once.
        fd = files::Fd(
            ::open(job.output.parent_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (!fd.ok()) {
            fd = files::Fd(::open(job.output.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (!fd.ok()) return cannotCompress(file, std::strerror(errno));
            ::unlink(job.output.c_str());
        }
        writer = [&](std::span<const std::uint8_t> piece) {
            if (!files::WriteAll(fd.get(), piece)) {
                writeError = std::strerror(errno);
                return false;
            }
            return !stop.load(std::memory_order_relaxed);
        };
    }
    const StreamResult r =
        size <= kWholeFile ? packWhole(size, reader, writer, gzip) : gzip.run(reader, writer);
    PreparedFile p;
    if (r.ok()) {
        p.size = std::int64_t(r.bytesOut);
        p.copy = fd.ok() ? std::make_shared<PreparedCopy>(std::move(fd), r.bytesOut)
                         : std::make_shared<PreparedCopy>(std::move(bytes));
        return p;
    }
    if (shrank) {
        p.problem = ItemProblem::Changed;
        p.error = file.string() + " changed while packing";
        return p;
    }
    if (!writeError.empty()) return cannotCompress(file, writeError);
    return cannotCompress(file,
                          r.status == StreamStatus::ReadFailed ? "read error" : DescribeStream(r));
}

}  // namespace

PreparedFile cannotCompress(const std::filesystem::path& file, const std::string& why) {
    PreparedFile p;
    p.problem = ItemProblem::CannotCompress;
    p.error = "cannot compress " + file.string() + ": " + why;
    return p;
}

CompressionPool::CompressionPool(std::vector<PreparedFile>& results,
                                 const std::vector<std::filesystem::path>& files,
                                 work::ThreadStarter startThread)
    : m_results(results), m_files(files), m_startThread(std::move(startThread)),
      m_ideal(std::max<std::size_t>(1, std::thread::hardware_concurrency())) {}

void CompressionPool::submit(CompressionJob job) {
    {
        const std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(job));
        ++m_submitted;
    }
    if (m_threads.size() < m_ideal && m_threads.size() < pending()) {
        try {
            const auto run = [this] { work(true); };
            m_threads.push_back(m_startThread ? m_startThread(run) : std::jthread(run));
        } catch (const std::system_error&) {
            // The system has no thread to give: the workers that run take the job, and with
            // none the calling thread compresses it now.
        }
    }
    if (m_threads.empty()) {
        work(false);
        return;
    }
    m_wake.notify_one();
}

std::size_t CompressionPool::finished() const {
    const std::lock_guard lock(m_lock);
    return m_finished;
}

std::size_t CompressionPool::pending() const {
    const std::lock_guard lock(m_lock);
    return m_submitted - m_finished;
}

void CompressionPool::waitSlice(std::size_t most) {
    std::unique_lock lock(m_lock);
    m_ended.wait_for(lock, kWaitSlice, [&] { return m_submitted - m_finished <= most; });
}

void CompressionPool::cancel() {
    m_stop = true;
    {
        const std::lock_guard lock(m_lock);
        m_closing = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_threads.clear();  // joins
}

void CompressionPool::work(bool waitForJobs) {
    Gzipper gzip;  // one set of encoders and buffers for every file this worker takes
    for (;;) {
        std::optional<CompressionJob> job;
        {
            std::unique_lock lock(m_lock);
            if (waitForJobs) m_wake.wait(lock, [&] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty()) return;
            job.emplace(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        PreparedFile result = compress(*job, m_files[job->index], m_stop, gzip);
        const std::size_t index = job->index;
        job.reset();  // the loose file is closed before the next one is opened
        {
            const std::lock_guard lock(m_lock);
            m_results[index] = std::move(result);
            ++m_finished;
        }
        m_ended.notify_all();
    }
}

}  // namespace pakscope::builder
