#include "layout.h"

#include "gzipbridge/engine.h"
#include "regularfile.h"
#include "text/hex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pakscope::builder {
namespace {

std::string fileNamePart(const std::string& path) {
    return LooseFileEntryName(std::filesystem::path(path));
}

// About a frame: the longest the calling thread waits for the workers before it asks the
// progress callback again.
constexpr auto kWaitSlice = std::chrono::milliseconds(15);

// One loose file to compress, read through the descriptor opened when it was examined, so that
// what was checked is what gets compressed. No output path: the copy is made in memory.
struct Job {
    std::size_t index;
    RegularFile input;
    std::filesystem::path output;
};

PreparedFile cannotCompress(const std::filesystem::path& file, const std::string& why) {
    PreparedFile p;
    p.problem = ItemProblem::CannotCompress;
    p.error = "cannot compress " + file.string() + ": " + why;
    return p;
}

// Compresses the examined bytes of the job's file (never more, so a file that grows cannot keep
// the run going); checks `stop` between pieces.
PreparedFile compress(const Job& job, const std::filesystem::path& file,
                      const std::atomic<bool>& stop, Gzipper& gzip) {
    const std::uint64_t size = job.input.size();
    std::uint64_t offset = 0;
    bool shrank = false;
    const StreamReader reader = [&](std::span<std::uint8_t> buffer) -> std::int64_t {
        if (stop.load(std::memory_order_relaxed)) return -1;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), size - offset));
        const std::int64_t n = want ? job.input.readAt(buffer.first(want), offset) : 0;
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
    const StreamResult r = gzip.run(reader, writer);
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

// The workers: one thread per core at most, started as jobs come. Results land in their rows
// of `results`; the caller waits in slices and hears of every job that ends.
class CompressionPool {
public:
    CompressionPool(std::vector<PreparedFile>& results,
                    const std::vector<std::filesystem::path>& files)
        : m_results(results), m_files(files),
          m_ideal(std::max<std::size_t>(1, std::thread::hardware_concurrency())) {}
    ~CompressionPool() { cancel(); }
    CompressionPool(const CompressionPool&) = delete;
    CompressionPool& operator=(const CompressionPool&) = delete;

    void submit(Job job) {
        {
            const std::lock_guard lock(m_lock);
            m_queue.push_back(std::move(job));
            ++m_submitted;
        }
        if (m_threads.size() < m_ideal && m_threads.size() < pending())
            m_threads.emplace_back([this] { work(); });
        m_wake.notify_one();
    }
    [[nodiscard]] std::size_t finished() const {
        const std::lock_guard lock(m_lock);
        return m_finished;
    }
    [[nodiscard]] std::size_t pending() const {
        const std::lock_guard lock(m_lock);
        return m_submitted - m_finished;
    }
    // Returns once at most `most` jobs are pending, or after one slice.
    void waitSlice(std::size_t most) {
        std::unique_lock lock(m_lock);
        m_ended.wait_for(lock, kWaitSlice, [&] { return m_submitted - m_finished <= most; });
    }
    // Stops the workers between pieces, drops the jobs not begun, and waits for the threads.
    void cancel() {
        m_stop = true;
        {
            const std::lock_guard lock(m_lock);
            m_closing = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        m_threads.clear();  // joins
    }

private:
    void work() {
        Gzipper gzip;  // one zlib state and buffer pair for every file this worker takes
        for (;;) {
            std::optional<Job> job;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [&] { return !m_queue.empty() || m_closing; });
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

    std::vector<PreparedFile>& m_results;
    const std::vector<std::filesystem::path>& m_files;
    const std::size_t m_ideal;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;   // work for the workers, or the end
    std::condition_variable m_ended;  // a job ended
    std::deque<Job> m_queue;
    std::size_t m_submitted = 0;
    std::size_t m_finished = 0;
    bool m_closing = false;
    std::atomic<bool> m_stop{false};
    std::vector<std::jthread> m_threads;  // last: joined first when the pool goes
};

}  // namespace

std::shared_ptr<WorkFolder> WorkFolder::make(std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "pakscope-build-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {  // mode 0700
        error = "cannot create a private folder in " + base.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::shared_ptr<WorkFolder>(new WorkFolder(pattern));
}

WorkFolder::~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::int64_t PreparedCopy::readAt(std::span<std::uint8_t> out, std::uint64_t offset) const {
    if (offset >= m_size) return 0;
    const std::size_t want = std::size_t(std::min<std::uint64_t>(out.size(), m_size - offset));
    if (!m_fd.ok()) {
        std::copy_n(m_bytes.begin() + std::ptrdiff_t(offset), want, out.begin());
        return std::int64_t(want);
    }
    return files::ReadAt(m_fd.get(), out.first(want), offset);
}

Preparation PrepareNewFiles(const std::vector<std::filesystem::path>& files,
                            const Progress& progress) {
    // Open loose files waiting for a worker, at most: enough to keep every core busy.
    constexpr std::size_t kWindow = 64;
    Preparation out;
    out.files.resize(files.size());
    std::vector<std::size_t> sameAs(files.size());
    std::map<std::pair<dev_t, ino_t>, std::size_t> firstMention;
    std::optional<CompressionPool> pool;  // started by the first file to compress
    std::size_t settled = 0;              // files needing no worker: kept whole, refused, repeated
    std::uint64_t inMemory = 0;
    const auto keepGoing = [&] {
        const std::size_t done = settled + (pool ? pool->finished() : 0);
        if (progress && !progress(done, files.size())) out.cancelled = true;
        return !out.cancelled;
    };
    const auto settle = [&] {
        ++settled;
        return keepGoing();
    };

    for (std::size_t i = 0; i < files.size() && !out.cancelled; ++i) {
        sameAs[i] = i;
        PreparedFile& p = out.files[i];
        RegularFile file(files[i]);
        if (!file.ok()) {
            p.problem = file.problem() == RegularFile::Problem::NotRegular
                            ? ItemProblem::NotRegular
                            : ItemProblem::CannotOpen;
            p.error = DescribeRefusal(file, files[i]);
            settle();
            continue;
        }
        const auto [known, fresh] = firstMention.try_emplace({file.device(), file.inode()}, i);
        if (!fresh) {
            sameAs[i] = known->second;
            settle();
            continue;
        }
        std::array<std::uint8_t, 2> head{};
        const std::int64_t n = file.readAt(head, 0);
        if (n < 0) {
            p.problem = ItemProblem::CannotOpen;
            p.error = "cannot read " + files[i].string();
            settle();
            continue;
        }
        if (LooksLikeGzip(std::span(head).first(std::size_t(n)))) {
            p.size = std::int64_t(file.size());
            settle();
            continue;
        }
        Job job{i, std::move(file), {}};
        if (job.input.size() <= kMemoryCopyLimit &&
            inMemory + job.input.size() <= kMemoryCopyBudget) {
            inMemory += job.input.size();
        } else {
            if (!out.folder) {
                std::string error;
                out.folder = WorkFolder::make(error);
                if (!out.folder) {
                    p = cannotCompress(files[i], error);
                    settle();
                    continue;
                }
            }
            job.output = out.folder->path() / (std::to_string(i) + ".gz");
        }
        if (!pool) pool.emplace(out.files, files);
        while (pool->pending() >= kWindow && keepGoing())
            pool->waitSlice(kWindow - 1);
        if (out.cancelled) break;
        pool->submit(std::move(job));
        keepGoing();
    }
    while (pool && !out.cancelled && pool->pending() > 0) {
        pool->waitSlice(0);
        keepGoing();
    }
    pool.reset();  // after a cancel: the workers stop between pieces and their copies go
    if (out.cancelled) {
        out.files.clear();
        return out;
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (sameAs[i] != i) out.files[i] = out.files[sameAs[i]];
    return out;
}

IndexLayout BuildIndex(Composition& composition, Diagnostics& debug, const Progress& progress) {
    IndexLayout layout;
    const std::size_t rows = composition.ComposedCount();

    // Loose files first, all of them at once: their sizes are needed before any offset.
    std::vector<std::filesystem::path> looseFiles;
    for (std::size_t k = 0; k < rows; ++k) {
        if (composition.ComposedOrigins[k] >= kPreparedBase) {
            composition.ComposedOrigins[k] = kLooseFile;  // a later run prepares afresh
            looseFiles.emplace_back(composition.ComposedRecords[k].Name);
        }
    }
    Preparation prepared = PrepareNewFiles(looseFiles, progress);
    layout.work = prepared.folder;
    if (prepared.cancelled) {
        layout.cancelled = true;
        layout.error = "cancelled";
        return layout;
    }

    layout.NewHeader.Magic = kMagic;
    layout.NewHeader.InfoOffset = kNewInfoOffset;
    std::uint64_t total = kNewInfoOffset;
    std::vector<std::uint32_t> offsetFields(rows, 0);
    std::vector<std::uint8_t>& index = layout.IndexBuffer;
    layout.Sizes.resize(rows);
    std::map<const PreparedCopy*, OriginCode> copyCodes;

    // First pass: names, lengths and extras; offsets come once the index size is known.
    std::size_t nextLoose = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const ComposedRecord& record = composition.ComposedRecords[k];
        std::string name;
        std::uint64_t size = 0;
        const bool loose = composition.ComposedOrigins[k] == kLooseFile;
        if (loose) {
            const PreparedFile& p = prepared.files[nextLoose++];
            if (p.size < 1) {
                debug.DebugPrint("Error !");
                layout.failedItem = k;
                layout.problem =
                    p.problem == ItemProblem::None ? ItemProblem::CannotOpen : p.problem;
                layout.error = p.error.empty() ? "cannot prepare " + record.Name : p.error;
                return layout;
            }
            if (p.copy) {
                const auto code = OriginCode(kPreparedBase + layout.PreparedCopies.size());
                const auto [it, fresh] = copyCodes.try_emplace(p.copy.get(), code);
                if (fresh) layout.PreparedCopies.push_back(p.copy);
                composition.ComposedOrigins[k] = it->second;
            }
            name = fileNamePart(record.Name);
            size = std::uint64_t(p.size);
        } else {
            name = record.Name;
            size = record.Length;
        }
        if (size > 0xFFFFFFFFu) {
            layout.failedItem = k;
            layout.problem = ItemProblem::TooLarge;
            layout.error = "too large for a package: " + record.Name;
            return layout;
        }
        const std::string_view cut = std::string_view(name).substr(0, kMaxNameBytes);
        const std::size_t at = index.size();
        index.resize(at + cut.size() + 17, 0);
        PutWord(index, at, std::uint32_t(cut.size() + 1));
        std::copy(cut.begin(), cut.end(), index.begin() + std::ptrdiff_t(at + 4));
        offsetFields[k] = std::uint32_t(at + cut.size() + 5);
        PutWord(index, offsetFields[k] + 4, std::uint32_t(size));
        PutWord(index, offsetFields[k] + 8, record.Extra);
        layout.Sizes[k] = std::uint32_t(size);
        total += size + cut.size() + 9;
        // Entry names are GBK already; a loose file's path is turned into GBK for the viewer.
        debug.DebugPrintValue(loose ? DebugText(record.Name) : record.Name, std::int32_t(k), 2);
    }

    const std::uint64_t indexLength = index.size();
    total += indexLength;
    std::uint64_t position = kNewInfoOffset + indexLength;
    if (total > 0xFFFFFFFFu) {
        layout.failedItem = rows ? rows - 1 : 0;
        layout.problem = ItemProblem::PackageTooLarge;
        layout.error = "the package would pass 4 GiB";
        return layout;
    }
    debug.DebugPrint("** Offset start at $" + text::HexText(std::uint32_t(position), 8));
    debug.DebugHexDump(index.data(), 0, std::int32_t(indexLength));

    // Second pass: each item's data follows its record's NameLength, name and DataLength.
    std::size_t read = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        const std::uint32_t l = GetWord(index, read);
        position += l + 8;
        PutWord(index, offsetFields[k], std::uint32_t(position));
        position += GetWord(index, read + l + 8);
        read += l + 16;
    }

    layout.NewHeader.FileSize = std::uint32_t(total);
    layout.NewHeader.HeaderSize = std::uint32_t(kNewInfoOffset + indexLength - 8);
    debug.DebugHexDump(index.data(), 0, std::int32_t(indexLength));
    debug.DebugHexDump(offsetFields.data(), 0, std::int32_t(4 * rows));
    layout.ok = true;
    return layout;
}

}  // namespace pakscope::builder
