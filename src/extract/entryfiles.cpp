// One entry's files: on the calling thread, first, each entry's name and which of them may be
// written under that name at once; on a worker, its stored bytes are read and either copied or
// decompressed into its file; on the calling thread, in the order asked, a file under its name is
// kept, a private one is moved onto the name, or, when decompression failed, the stored bytes
// are kept under name.gz.

#include "run.h"

#include "text/gbk.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>

namespace pakscope::extract {
namespace {

// The decompressor is fed at most this much at a time, so that the byte count moves on
// steadily even for a stream that inflates a thousandfold.
constexpr std::size_t kFeed = 64 * 1024;

}  // namespace

// Entries whose names are settled by the name alone are settled here. A name goes under its
// own name at once only when no other entry of the run can take it: not when two entries
// share it, nor when it is "X.gz" beside an entry "X" whose failed stream would be kept under
// it. Those go the private-file way and are moved into place in the order asked.
void Run::plan() {
    std::unordered_map<std::string, std::size_t> uses;
    for (std::size_t k = 0; k < m_jobs.size(); ++k) {
        Job& job = m_jobs[k];
        EntryReport& r = job.report;
        job.position = k;
        r.index = m_indexes[k];
        if (r.index >= m_catalogue.count()) {
            fail(job, Problem::NoSuchEntry);
            continue;
        }
        const EntryRecord& e = m_catalogue.entries[r.index];
        const std::string_view gbk = m_names.text(e.Name);
        r.length = e.Length;
        auto fileName = EntryFileName(gbk);
        if (!fileName) {
            r.name = text::GbkToUtf8(gbk);
            r.status = EntryStatus::Skipped;
            r.problem = Problem::NotPlainName;
            job.settled = true;
            continue;
        }
        r.name = std::move(*fileName);
        ++uses[r.name];
    }
    if (!m_dir.namesExact()) return;
    constexpr std::string_view kGz = ".gz";
    for (Job& job : m_jobs) {
        const std::string& name = job.report.name;
        if (job.settled || uses[name] > 1) continue;
        job.named = !(m_decompress && name.ends_with(kGz) &&
                      uses.contains(name.substr(0, name.size() - kGz.size())));
    }
}

// On a worker: the entry's bytes into its file, copied or decompressed. A free name takes the
// file at once; a taken one, or a name that cannot be made, goes the private-file way, which
// tells in its turn what is wrong with it.
Outcome Run::prepare(Job& job, WorkerBuffers& buffers) {
    const std::span<std::uint8_t> buffer = buffers.buffer;
    Gunzipper& gunzip = buffers.gunzip;
    if (job.settled) return Outcome::Done;
    EntryReport& r = job.report;
    const EntryRecord& e = m_catalogue.entries[r.index];
    r.fileName = r.name;
    const std::uint64_t total = available(e);
    if (job.named) job.output = m_dir.makeNamed(r.name);
    if (!job.output.valid()) job.output = m_dir.makeTemp();
    if (!job.output.valid()) {
        m_storedDone += total;
        fail(job, Problem::CannotCreate, errno);
        return Outcome::Done;
    }

    // The first piece tells whether the entry is gzip data.
    const std::size_t firstWant = std::size_t(std::min<std::uint64_t>(total, kChunk));
    const std::size_t firstGot = readFirst(buffers, e.Offset, firstWant);
    const auto first = std::span<const std::uint8_t>(buffer.first(firstGot));
    const Outcome outcome = m_decompress && LooksLikeGzip(first)
                                ? inflate(job, e.Offset, total, buffer, firstGot, gunzip)
                                : copy(job, job.output, e.Offset, total, buffer, firstGot, true);
    if (outcome != Outcome::Done) {
        job.output.discard();
        job.stored.reset();
        return outcome;
    }
    if (!job.output.close()) return writeFailed(job, errno);
    r.cutShort = r.storedBytes < r.length;
    if (!job.keepRaw) r.status = EntryStatus::Written;
    return Outcome::Done;
}

std::size_t Run::readFirst(WorkerBuffers& buffers, std::uint64_t offset, std::size_t want) {
    const std::span<std::uint8_t> buffer = buffers.buffer.first(want);
    if (want > kWindowEntry) return m_package.read(offset, buffer);
    const bool inWindow = offset >= buffers.windowOffset &&
                          offset - buffers.windowOffset <= buffers.windowSize &&
                          buffers.windowSize - (offset - buffers.windowOffset) >= want;
    if (!inWindow) {
        if (!buffers.window) buffers.window.reset(new std::uint8_t[kWindow]);
        buffers.windowOffset = offset;
        buffers.windowSize = m_package.read(offset, {buffers.window.get(), kWindow});
        // Short of the entry (the end of the file, a failed read): read as asked.
        if (buffers.windowSize < want) {
            buffers.windowSize = 0;
            return m_package.read(offset, buffer);
        }
    }
    std::copy_n(buffers.window.get() + (offset - buffers.windowOffset), want, buffer.begin());
    return want;
}

Outcome Run::writeFailed(Job& job, int error) {
    job.report.status = EntryStatus::Failed;
    job.report.problem = Problem::CannotWrite;
    job.report.error = error;
    job.report.decompressed = false;
    job.output.discard();
    job.stored.reset();
    return Outcome::WriteFailed;
}

// Copies `total` stored bytes from `offset` into `sink`; the first `ready` of them are in
// the buffer already. `counted`: the bytes count towards the run's progress.
Outcome Run::copy(Job& job, EntryFile& sink, std::uint64_t offset, std::uint64_t total,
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

Outcome Run::inflate(Job& job, std::uint64_t offset, std::uint64_t total,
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
    // An entry held whole by the first read is inflated in one go, which is much faster; its
    // bytes count towards the progress at once. A larger one streams, so that the progress moves
    // with what is fed even when a small stream inflates a thousandfold.
    std::span<const std::uint8_t> held;
    if (shortRead || total <= ready) held = buffer.first(ready);
    fed = held.size();
    m_storedDone += fed;
    const StreamResult result =
        held.empty() ? gunzip.run(reader, writer) : gunzip.run(held, writer);
    if (writeError != 0) return writeFailed(job, writeError);
    if (result.status == StreamStatus::Stopped || stopped(job.position)) return Outcome::Stopped;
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
    job.stored = std::make_unique<EntryFile>(m_dir.makeTemp());
    if (!job.stored->valid()) {
        fail(job, Problem::CannotCreate, errno);
        return Outcome::Done;
    }
    const std::size_t want = std::size_t(std::min<std::uint64_t>(r.storedBytes, kChunk));
    const std::size_t got = m_package.read(offset, buffer.first(want));
    const Outcome copied = copy(job, *job.stored, offset, r.storedBytes, buffer, got, false);
    if (copied != Outcome::Done) return copied;
    if (!job.stored->close()) return writeFailed(job, errno);
    job.keepRaw = true;
    r.status = EntryStatus::WrittenRaw;
    return Outcome::Done;
}

// On the calling thread: the entry's file kept under its name or moved there, the report into
// the result.
void Run::commit(Job& job) {
    EntryReport& r = job.report;
    if (!job.settled) {
        if (job.keepRaw)
            keepStored(job);
        else if (job.output.named())
            job.output.keep();
        // A folder under the name is found here: a file is never renamed onto one.
        else if (!job.output.replace(m_dir / r.fileName, TempFile::Mode::KeepReplaced))
            fail(job, errno == EISDIR ? Problem::FolderInTheWay : Problem::CannotWrite,
                 errno == EISDIR ? 0 : errno);
    }
    if (!r.fileName.empty()) {
        // A file written earlier in this run under the same name was just replaced.
        const auto [earlier, first] = m_written.try_emplace(r.fileName, m_result->entries.size());
        if (!first) {
            m_result->entries[earlier->second].replacedBy = r.index;
            earlier->second = m_result->entries.size();
        }
    }
    m_result->entries.push_back(std::move(r));
    job.output.discard();
    job.stored.reset();
}

// A decompression failed: the stored bytes go under the name + ".gz" if that name is free.
void Run::keepStored(Job& job) {
    EntryReport& r = job.report;
    std::string gzName = r.name + ".gz";
    if (job.stored && job.stored->placeNew(m_dir / gzName)) {
        r.status = EntryStatus::WrittenRaw;
        r.problem = Problem::DecompressFailed;
        r.fileName = std::move(gzName);
        return;
    }
    fail(job, Problem::RawNotKept, errno);
}

// Nothing of the entry is written: its files go at once.
void Run::fail(Job& job, Problem problem, int error) {
    EntryReport& r = job.report;
    r.status = EntryStatus::Failed;
    r.decompressed = false;
    r.problem = problem;
    r.error = error;
    r.fileName.clear();
    job.output.discard();
    job.stored.reset();
    job.settled = true;
}

}  // namespace pakscope::extract
